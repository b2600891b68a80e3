// Start-up benchmark: runs the built setup program and a yardstick in turn, each pinned to one
// processor, and prints the medians of their wall times, the median of the pair-by-pair ratios,
// and their peak memory (the kernel's maximum resident size).
//
//   bench_startup [--runs N] [--cpu N] [--keep] [--program PATH] [--scratch FOLDER]
//                 [--servers N] [--unattended-runs N]
//
// PATH is the setup program to time (bin/setup beside this one unless named; another build's
// program needs its HALVUI.DLL beside it). The scratch copies go in a new folder under FOLDER,
// by default the build folder (on the disk, where a Config's syncs cost what they cost a user;
// a temporary folder may be in memory); the file system they are on is printed.
// The yardstick of the start-up runs is bare_dialog, a bare Qt process showing the program's two
// windows. Runs: start-up to a ready Changer Setup dialog and exit on a copy of the demo
// network; the same with ENG's mediasvc.cfg grown to 1 MB; a Config run on ENG against the bare
// process and against its floor (bare_dialog --config: the same start-up, the preview and wait
// box painted, the same bytes written with the syncs their durability needs); the same Config
// rewriting the 1 MB configuration (a key it empties) against its floor; and /R over N servers (500
// unless named, 0 for none) against its floor (floor_writer: the same bytes and syncs, grouped by
// server). The bytes of a floor are those a first, uncounted run of the program changed. Every run
// has a fresh copy, made before the clock starts. A host tool: it uses POSIX directly.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Sample {
    double milliseconds = 0;    // wall time
    double cpuMilliseconds = 0; // user and system time
    double peakMiB = 0;
};

struct Command {
    std::string program;
    std::vector<std::string> arguments;
    fs::path workingFolder;
    std::vector<std::string> environment; // NAME=VALUE added to the inherited environment
    fs::path proof;                       // a file the run must leave, if any
};

int cpu = 0;

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "bench_startup: %s\n", message.c_str());
    std::exit(1);
}

// Runs the command once, pinned to the chosen processor, output thrown away.
Sample Run(const Command& command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        Fail("cannot fork");
    if (child == 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        sched_setaffinity(0, sizeof set, &set);
        if (chdir(command.workingFolder.c_str()) != 0)
            _exit(126);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        for (const std::string& variable : command.environment)
            putenv(const_cast<char*>(variable.c_str()));
        std::vector<char*> argv{const_cast<char*>(command.program.c_str())};
        for (const std::string& argument : command.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(command.program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        Fail("lost a child");
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(command.program + " in " + command.workingFolder.string() + " failed, status " +
             std::to_string(status));
    if (!command.proof.empty() && !fs::exists(command.proof))
        Fail(command.program + " in " + command.workingFolder.string() + " left no " +
             command.proof.string());
    Sample sample;
    sample.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    sample.peakMiB = double(usage.ru_maxrss) / 1024.0; // KiB on Linux
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    sample.cpuMilliseconds = ms(usage.ru_utime) + ms(usage.ru_stime);
    return sample;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        Fail("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of the demo network, on the disk before it is used: the program's own flushes then
// time the program's writes, not the copy's.
fs::path CopyDemo(const fs::path& to) {
    fs::create_directories(to);
    fs::copy(DEMO_FOLDER, to, fs::copy_options::recursive);
    const int folder = open(to.c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0 || syncfs(folder) != 0)
        Fail("cannot flush " + to.string());
    close(folder);
    return to;
}

// Grows ENG's configuration to 1 MB (10^6 bytes, under the 1 MiB the layer reads of a profile)
// with sections of job entries after its first section, so that the sections the program reads
// come after the bulk.
void GrowConfiguration(const fs::path& demo) {
    const fs::path file = demo / "network/ENG/VOL1/KEELVANE/NLM/mediasvc.cfg";
    std::string text = ReadFile(file);
    const size_t at = text.find("\n[NLM]");
    if (at == std::string::npos)
        Fail("no [NLM] in " + file.string());
    constexpr size_t target = 1000000;
    std::string bulk;
    char line[96];
    for (int entry = 0; text.size() + bulk.size() + sizeof line < target; ++entry) {
        if (entry % 100 == 0) {
            std::snprintf(line, sizeof line, "\n[JOBS%04d]\n", entry / 100 + 1);
            bulk += line;
        }
        std::snprintf(line, sizeof line,
                      "JOB%04d=VOL1:\\KEELVANE\\JOBS\\J%08d.DAT retain-30 tape-any\n",
                      entry % 100 + 1, entry);
        bulk += line;
    }
    text.insert(at, bulk);
    WriteFile(file, text);
}

struct Result {
    std::string name;
    std::vector<Sample> program, yardstick;
    std::vector<double> ratios;
    int servers = 0; // an unattended run's, for its figures a server
};

// A and B in turn, after two pairs that are not counted (one, for long runs).
Result Measure(const std::string& name, int runs, const std::function<Command()>& program,
               const std::function<Command()>& yardstick, int warmUp = 2) {
    Result result{name, {}, {}, {}};
    for (int i = -warmUp; i < runs; ++i) {
        const Sample sa = Run(program());
        const Sample sb = Run(yardstick());
        if (i < 0)
            continue;
        result.program.push_back(sa);
        result.yardstick.push_back(sb);
        result.ratios.push_back(sa.milliseconds / sb.milliseconds);
    }
    return result;
}

// Every regular file under after that is not under before or differs from it, as paths
// relative to after: what a run changed. Names beginning with a dot (locks, temporaries) are
// passed over.
std::vector<fs::path> Changed(const fs::path& before, const fs::path& after) {
    std::vector<fs::path> changed;
    for (const auto& entry : fs::recursive_directory_iterator(after)) {
        const fs::path relative = fs::relative(entry.path(), after);
        if (!entry.is_regular_file() || relative.filename().string().front() == '.')
            continue;
        if (!fs::exists(before / relative) || ReadFile(before / relative) != ReadFile(entry.path()))
            changed.push_back(relative);
    }
    std::sort(changed.begin(), changed.end());
    return changed;
}

// The floor's manifest: each changed file's bytes from the reference copy, one group for each
// first groupDepth names of the path (a server's files together), a blank line between groups.
void WriteManifest(const fs::path& manifest, const fs::path& reference,
                   const std::vector<fs::path>& changed, int groupDepth) {
    std::string text, group;
    for (const fs::path& relative : changed) {
        std::string prefix;
        int depth = 0;
        for (auto part = relative.begin(); part != relative.end() && depth < groupDepth;
             ++part, ++depth)
            prefix += part->string() + "/";
        if (!text.empty() && prefix != group)
            text += "\n";
        group = prefix;
        text += relative.string() + "\t" + (reference / relative).string() + "\n";
    }
    WriteFile(manifest, text);
}

// A network of count servers, each with a standard group and a changer configured, and a
// response file on its disk that configures a two-drive changer on every one.
fs::path MakeNetwork(const fs::path& root, int count) {
    fs::create_directories(root / "disk");
    for (const char* name : {"KVSETUP.INF", "AUTOLDR5.NLM", "AUTOLDR5.MSG"})
        fs::copy_file(fs::path(DEMO_FOLDER) / "disk" / name, root / "disk" / name);
    std::string servers, attached;
    for (int n = 1; n <= count; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "S%03d", n);
        const fs::path sys = root / "network" / name / "SYS";
        fs::create_directories(sys / "PUBLIC/DOS");
        fs::create_directories(sys / "KEELVANE/NLM");
        fs::create_directories(sys / "SYSTEM");
        WriteFile(sys / "PUBLIC/KEELVANE.HOM", "SYS:\\KEELVANE");
        WriteFile(sys / "KEELVANE/NLM/mediasvc.cfg",
                  "[NLM]\r\nNLM1=standard group-TAPES scsiid-01\r\n");
        WriteFile(sys / "SYSTEM/kstop.ncf", "unload kvsched\r\nunload mediasvc\r\n");
        servers += std::string(name) + "=network/" + name + "\n";
        attached += (n > 1 ? "," : "") + std::string(name);
    }
    WriteFile(root / "NET.CFG", "[Workstation]\nDefaultServer=S001\nAttached=" + attached +
                                    "\nCurrentDrive=A\n[Servers]\n" + servers +
                                    "[Drives]\nA=removable disk\nC=fixed /\nF=S001/SYS:\\\n"
                                    "Z=S001/SYS:\\PUBLIC\nY=S001/SYS:\\PUBLIC\\DOS\n");
    WriteFile(root / "disk/JOB.INI",
              "[Setup]\r\nServers=*\r\nClear=Yes\r\n[Changer1]\r\nType=ADIC VLS 12 SLOTS\r\n"
              "ScsiId=2\r\nDrive1ScsiId=3\r\nDrive1Group=VLSA\r\nDrive2ScsiId=4\r\n"
              "Drive2Group=VLSB\r\n[Answers]\r\nConfirm=Yes\r\n");
    return root;
}

// A copy on the disk before it is used (see CopyDemo).
fs::path CopyFolder(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive);
    const int folder = open(to.c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0 || syncfs(folder) != 0)
        Fail("cannot flush " + to.string());
    close(folder);
    return to;
}

// The file system that holds path, as the mount table names it: "ext4 (/dev/vda on /)".
std::string FileSystemOf(const fs::path& path) {
    const std::string where = fs::canonical(path).string();
    std::ifstream mounts("/proc/self/mounts");
    std::string best, described = "unknown";
    for (std::string device, point, type, rest; mounts >> device >> point >> type;) {
        std::getline(mounts, rest);
        const bool within = point == "/" || where == point || where.rfind(point + "/", 0) == 0;
        if (within && point.size() >= best.size()) {
            best = point;
            described = type + " (" + device + " on " + point + ")";
        }
    }
    return described;
}

std::vector<double> Of(const std::vector<Sample>& samples, double Sample::*field) {
    std::vector<double> values;
    for (const Sample& s : samples)
        values.push_back(s.*field);
    return values;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 21;
    int servers = 500;
    int unattendedRuns = 5;
    bool keep = false;
    std::string setup;
    fs::path scratchParent;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (word == "--cpu" && i + 1 < argc)
            cpu = std::atoi(argv[++i]);
        else if (word == "--keep")
            keep = true;
        else if (word == "--program" && i + 1 < argc)
            setup = fs::absolute(argv[++i]).string();
        else if (word == "--scratch" && i + 1 < argc)
            scratchParent = fs::absolute(argv[++i]);
        else if (word == "--servers" && i + 1 < argc)
            servers = std::max(0, std::atoi(argv[++i]));
        else if (word == "--unattended-runs" && i + 1 < argc)
            unattendedRuns = std::max(1, std::atoi(argv[++i]));
        else
            Fail("usage: bench_startup [--runs N] [--cpu N] [--keep] [--program PATH] "
                 "[--scratch FOLDER] [--servers N] [--unattended-runs N]");
    }
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    if (setup.empty())
        setup = (bin / "setup").string();
    const std::string bareProgram = (bin / "bare_dialog").string();
    const std::string floorWriter = (bin / "floor_writer").string();
    for (const std::string& program : {setup, bareProgram, floorWriter})
        if (access(program.c_str(), X_OK) != 0)
            Fail("no " + program + "; build first");
    const Command bare{bareProgram, {}, bin, {"QT_QPA_PLATFORM=offscreen"}, {}};

    if (scratchParent.empty())
        scratchParent = bin.parent_path();
    std::string pattern = (scratchParent / "bench-startup-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        Fail("cannot make a scratch folder");
    const fs::path scratch = pattern;
    const fs::path closeScript = scratch / "close.script";
    const fs::path configScript = scratch / "config.script";
    WriteFile(closeScript, "close\nanswer yes\n");
    WriteFile(configScript, "click 1025\nclick 1\nanswer yes\nanswer ok\n");

    auto onDemo = [&](const fs::path& demo, const fs::path& script) {
        return Command{setup,
                       {},
                       demo / "disk",
                       {"QT_QPA_PLATFORM=offscreen", "NET_CFG=" + (demo / "NET.CFG").string(),
                        "UI_SCRIPT=" + script.string(), "UI_TRANSCRIPT=/dev/null"},
                       {}};
    };
    const fs::path small = CopyDemo(scratch / "small");
    const fs::path large = CopyDemo(scratch / "large");
    GrowConfiguration(large);
    // The same, with a key the writer empties, so that a Config rewrites the whole megabyte.
    const fs::path rewrite = CopyFolder(large, scratch / "rewrite");
    {
        const fs::path file = rewrite / "network/ENG/VOL1/KEELVANE/NLM/mediasvc.cfg";
        std::string text = ReadFile(file);
        const size_t at = text.find("NLM7=\r\n");
        if (at == std::string::npos)
            Fail("no empty NLM7 in " + file.string());
        text.insert(at + 5, "retired entry");
        WriteFile(file, text);
    }
    // A new copy for each run; the copies of runs that have ended go.
    int copies = 0;
    std::vector<fs::path> used;
    auto fresh = [&](const fs::path& from) {
        for (const fs::path& old : used)
            fs::remove_all(old);
        used.clear();
        const fs::path copy = CopyFolder(from, scratch / ("run-" + std::to_string(copies++)));
        used.push_back(copy);
        return copy;
    };
    const std::string backup = "network/ENG/VOL1/KEELVANE/NLM/mediasvc.hsi";

    // What a Config changes, from one run that is not counted, and its floor's manifest.
    auto configFloor = [&](const fs::path& demo, const std::string& name) {
        const fs::path reference = CopyFolder(demo, scratch / (name + "-reference"));
        if (Run(onDemo(reference, configScript)).milliseconds <= 0 ||
            !fs::exists(reference / backup))
            Fail("the reference Config run on " + demo.string() + " wrote no backup");
        const fs::path manifest = scratch / (name + ".manifest");
        WriteManifest(manifest, reference, Changed(demo, reference), 0);
        return manifest;
    };
    const fs::path smallManifest = configFloor(small, "config");
    const fs::path rewriteManifest = configFloor(rewrite, "config-1mb");
    auto config = [&](const fs::path& demo) {
        return [&, demo] {
            const fs::path copy = fresh(demo);
            Command run = onDemo(copy, configScript);
            run.proof = copy / backup;
            return run;
        };
    };
    auto floor = [&](const fs::path& demo, const fs::path& manifest) {
        return [&, demo, manifest] {
            const fs::path copy = fresh(demo);
            Command run = bare;
            run.arguments = {"--config", copy.string(), manifest.string()};
            run.proof = copy / backup;
            return run;
        };
    };

    std::printf("%s\npinned to processor %d, %d pairs a run (%d for /R), medians\n"
                "scratch folder %s on %s\n\n",
                setup.c_str(), cpu, runs, unattendedRuns, scratch.c_str(),
                FileSystemOf(scratch).c_str());
    std::vector<Result> results;
    auto bareRun = [&] { return bare; };
    results.push_back(Measure(
        "start-up / bare", runs, [&] { return onDemo(small, closeScript); }, bareRun));
    results.push_back(Measure(
        "start-up 1 MB cfg / bare", runs, [&] { return onDemo(large, closeScript); }, bareRun));
    results.push_back(Measure("Config / bare", runs, config(small), bareRun));
    results.push_back(Measure("Config / floor", runs, config(small), floor(small, smallManifest)));
    results.push_back(Measure("Config 1 MB rewrite / floor", runs, config(rewrite),
                              floor(rewrite, rewriteManifest)));

    if (servers > 0) {
        const fs::path network = MakeNetwork(scratch / "servers", servers);
        auto unattended = [&](const fs::path& copy) {
            return Command{setup,
                           {"/R", "JOB.INI"},
                           copy / "disk",
                           {"NET_CFG=" + (copy / "NET.CFG").string()},
                           copy / "network/S001/SYS/KEELVANE/NLM/mediasvc.hsi"};
        };
        const fs::path reference = CopyFolder(network, scratch / "servers-reference");
        Run(unattended(reference));
        const fs::path manifest = scratch / "unattended.manifest";
        WriteManifest(manifest, reference, Changed(network, reference), 2);
        Result r = Measure(
            "/R " + std::to_string(servers) + " servers / floor", unattendedRuns,
            [&] { return unattended(fresh(network)); },
            [&] {
                const fs::path copy = fresh(network);
                return Command{floorWriter,
                               {copy.string(), manifest.string()},
                               bin,
                               {},
                               copy / "network/S001/SYS/KEELVANE/NLM/mediasvc.hsi"};
            },
            1);
        r.servers = servers;
        results.push_back(r);
    }

    // Wall time is what the user waits; processor time (user and system) shows how much of it
    // was the process's own work rather than waiting for the disk or the machine.
    std::printf("%-28s %9s %8s %9s  %9s %8s %9s  %6s %6s %9s\n", "run / yardstick", "program",
                "cpu", "peak", "yardstick", "cpu", "peak", "ratio", "cpu", "peak diff");
    for (const Result& r : results) {
        const double programPeak = Median(Of(r.program, &Sample::peakMiB));
        const double yardstickPeak = Median(Of(r.yardstick, &Sample::peakMiB));
        const double programCpu = Median(Of(r.program, &Sample::cpuMilliseconds));
        const double yardstickCpu = Median(Of(r.yardstick, &Sample::cpuMilliseconds));
        std::printf("%-28s %6.1f ms %5.1f ms %5.1f MiB  %6.1f ms %5.1f ms %5.1f MiB  %5.2fx %5.2fx "
                    "%+5.1f MiB\n",
                    r.name.c_str(), Median(Of(r.program, &Sample::milliseconds)), programCpu,
                    programPeak, Median(Of(r.yardstick, &Sample::milliseconds)), yardstickCpu,
                    yardstickPeak, Median(r.ratios), programCpu / yardstickCpu,
                    programPeak - yardstickPeak);
        if (r.servers > 0)
            std::printf("%-28s %6.2f ms a server, floor %.2f ms a server\n", "",
                        Median(Of(r.program, &Sample::milliseconds)) / r.servers,
                        Median(Of(r.yardstick, &Sample::milliseconds)) / r.servers);
    }
    if (!keep)
        fs::remove_all(scratch);
    else
        std::printf("\nscratch folder kept: %s\n", scratch.c_str());
    return 0;
}
