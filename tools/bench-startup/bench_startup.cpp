// Start-up benchmark: runs the built setup program and the bare Qt dialog (bare_dialog) in
// turn, each pinned to one processor, and prints the medians of their wall times, the median
// of the pair-by-pair ratios, and their peak memory (the kernel's maximum resident size).
//
//   bench_startup [--runs N] [--cpu N] [--keep] [--program PATH] [--scratch FOLDER]
//
// PATH is the setup program to time (bin/setup beside this one unless named; another build's
// program needs its HALVUI.DLL beside it). The scratch copies go in a new folder under FOLDER,
// by default the build folder (on the disk, where a Config's syncs cost what they cost a user;
// a temporary folder may be in memory); the file system they are on is printed.
// Three runs: start-up to a ready Changer Setup dialog and exit on a copy of the demo network;
// the same with ENG's mediasvc.cfg grown to 1 MB; a Config run on ENG (a fresh copy of the
// demo each time, made before the clock starts). A host tool: it uses POSIX directly.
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
        execl(command.program.c_str(), command.program.c_str(), static_cast<char*>(nullptr));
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
    std::vector<Sample> program, bare;
    std::vector<double> ratios;
};

// A and B in turn, after two pairs that are not counted.
Result Measure(const std::string& name, int runs, const std::function<Command()>& program,
               const Command& bare) {
    Result result{name, {}, {}, {}};
    for (int i = -2; i < runs; ++i) {
        const Command a = program();
        const Sample sa = Run(a);
        const Sample sb = Run(bare);
        if (i < 0)
            continue;
        result.program.push_back(sa);
        result.bare.push_back(sb);
        result.ratios.push_back(sa.milliseconds / sb.milliseconds);
    }
    return result;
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
        else
            Fail("usage: bench_startup [--runs N] [--cpu N] [--keep] [--program PATH] "
                 "[--scratch FOLDER]");
    }
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    if (setup.empty())
        setup = (bin / "setup").string();
    const Command bare{(bin / "bare_dialog").string(), bin, {"QT_QPA_PLATFORM=offscreen"}, {}};
    for (const std::string& program : {setup, bare.program})
        if (access(program.c_str(), X_OK) != 0)
            Fail("no " + program + "; build first");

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
                       demo / "disk",
                       {"QT_QPA_PLATFORM=offscreen", "NET_CFG=" + (demo / "NET.CFG").string(),
                        "UI_SCRIPT=" + script.string(), "UI_TRANSCRIPT=/dev/null"},
                       {}};
    };
    const fs::path small = CopyDemo(scratch / "small");
    const fs::path large = CopyDemo(scratch / "large");
    GrowConfiguration(large);
    int configRun = 0;

    std::printf("%s against %s\npinned to processor %d, %d pairs a run, medians\n"
                "scratch folder %s on %s\n\n",
                setup.c_str(), bare.program.c_str(), cpu, runs, scratch.c_str(),
                FileSystemOf(scratch).c_str());
    std::vector<Result> results;
    results.push_back(Measure(
        "start-up, small network", runs, [&] { return onDemo(small, closeScript); }, bare));
    results.push_back(Measure(
        "start-up, 1 MB configuration", runs, [&] { return onDemo(large, closeScript); }, bare));
    results.push_back(Measure(
        "Config run on the demo", runs,
        [&] {
            const fs::path demo = scratch / ("config-" + std::to_string(configRun++));
            Command run = onDemo(CopyDemo(demo), configScript);
            run.proof = demo / "network/ENG/VOL1/KEELVANE/NLM/mediasvc.hsi"; // the backup
            return run;
        },
        bare));

    // Wall time is what the user waits; processor time (user and system) shows how much of it
    // was the process's own work rather than waiting for the disk or the machine.
    std::printf("%-30s %9s %8s %9s  %9s %8s %9s  %6s %6s %9s\n", "run", "program", "cpu", "peak",
                "bare", "cpu", "peak", "ratio", "cpu", "peak diff");
    for (const Result& r : results) {
        const double programPeak = Median(Of(r.program, &Sample::peakMiB));
        const double barePeak = Median(Of(r.bare, &Sample::peakMiB));
        const double programCpu = Median(Of(r.program, &Sample::cpuMilliseconds));
        const double bareCpu = Median(Of(r.bare, &Sample::cpuMilliseconds));
        std::printf("%-30s %6.1f ms %5.1f ms %5.1f MiB  %6.1f ms %5.1f ms %5.1f MiB  %5.2fx %5.2fx "
                    "%+5.1f MiB\n",
                    r.name.c_str(), Median(Of(r.program, &Sample::milliseconds)), programCpu,
                    programPeak, Median(Of(r.bare, &Sample::milliseconds)), bareCpu, barePeak,
                    Median(r.ratios), programCpu / bareCpu, programPeak - barePeak);
    }
    if (!keep)
        fs::remove_all(scratch);
    else
        std::printf("\nscratch folder kept: %s\n", scratch.c_str());
    return 0;
}
