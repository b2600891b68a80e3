// Times the program's unified diff of two configurations of about 1 MB with a few edits scattered
// through them against diff -u on the same two files: each a whole process, run in turn, their
// medians and ratio printed. Fails when the program's diff changes more lines than diff -u's.
//
//     bench_diff [RUNS]              RUNS of each (default 5) in a scratch folder
//     bench_diff --write FOLDER      only writes FOLDER/old.cfg and FOLDER/new.cfg
//     bench_diff --diff OLD NEW      prints the program's diff of two files
#include "setup/model/unified_diff.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A tape server configuration just under 1 MiB: the server's section, then job sections.
std::string Configuration() {
    std::string text = "[MEDIASVC]\r\nSERVER=SALES\r\nDRIVES=2\r\n\r\n";
    for (int n = 1; text.size() < (1 << 20) - 200; ++n) {
        text += "[JOB" + std::to_string(100000 + n).substr(1) + "]\r\n";
        text += "NAME=nightly backup of volume " + std::to_string(n) + "\r\n";
        text += "SOURCE=VOL" + std::to_string(n % 4) + ":\\DATA\r\n";
        text += "SCHEDULE=MON TUE WED THU FRI 23:00\r\nMEDIA=GROUP-TAPES\r\n\r\n";
    }
    return text;
}

// The same with a line changed near the head, one added, one removed, two more changed, the
// last near the tail.
std::string Edited(std::string text) {
    auto lineAt = [&](double fraction) {
        return text.find("\r\n", size_t(fraction * text.size())) + 2;
    };
    size_t at = lineAt(0.001);
    text.insert(at, "; changed by hand\r\n");
    at = lineAt(0.3);
    text.insert(at, "RETRY=3\r\n");
    at = lineAt(0.55);
    text.erase(at, text.find("\r\n", at) + 2 - at);
    at = lineAt(0.8);
    text.replace(at, 4, "note");
    at = lineAt(0.999);
    text.replace(at, 1, "#");
    return text;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out.flush());
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    text.resize(in.is_open() ? size_t(in.tellg()) : 0);
    in.seekg(0);
    return bool(in.read(text.data(), std::streamsize(text.size())));
}

// Runs a program with standard output to a file; its wall time in seconds, or -1.
double Run(std::vector<std::string> words, const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    const bool ran = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                     WEXITSTATUS(status) <= 1;
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return ran ? std::chrono::duration<double>(end - start).count() : -1;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The lines a diff's hunks remove or add.
size_t ChangedLines(const std::string& path) {
    std::ifstream in(path);
    size_t changed = 0, number = 0;
    for (std::string line; std::getline(in, line); ++number)
        changed += number >= 2 && !line.empty() && (line[0] == '-' || line[0] == '+');
    return changed;
}

int Bench(int runs) {
    char pattern[] = "/tmp/bench-diff-XXXXXX";
    if (!mkdtemp(pattern))
        return perror("mkdtemp"), 1;
    const std::filesystem::path scratch = pattern;
    const std::string before = Configuration(), after = Edited(before);
    const std::string old = scratch / "old.cfg", now = scratch / "new.cfg";
    const std::string ours = scratch / "program.diff", theirs = scratch / "diff-u.diff";
    int status = 0;
    if (!WriteFile(old, before) || !WriteFile(now, after)) {
        std::cerr << "cannot write in " << pattern << "\n";
        status = 1;
    }
    std::cout << "configurations: " << before.size() << " and " << after.size() << " bytes\n";
    std::vector<double> program, diff;
    for (int i = 0; i < runs && status == 0; ++i) {
        program.push_back(Run({"/proc/self/exe", "--diff", old, now}, ours));
        diff.push_back(Run({"diff", "-u", old, now}, theirs));
        if (program.back() < 0 || diff.back() < 0) {
            std::cerr << "run " << i + 1 << " failed\n";
            status = 1;
        }
    }
    if (status == 0) {
        const double a = Median(program), b = Median(diff);
        std::printf("program: median %.1f ms\ndiff -u: median %.1f ms\nratio: %.2f\n", a * 1e3,
                    b * 1e3, a / b);
        const size_t ourLines = ChangedLines(ours), theirLines = ChangedLines(theirs);
        std::printf("lines changed: program %zu, diff -u %zu\n", ourLines, theirLines);
        if (ourLines > theirLines)
            status = 1;
    }
    std::filesystem::remove_all(scratch);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--diff") {
        std::string before, after;
        if (!ReadFile(args[1], before) || !ReadFile(args[2], after))
            return std::cerr << "cannot read " << args[1] << " or " << args[2] << "\n", 2;
        const std::vector<std::string> lines = UnifiedDiff(before, after, args[1], args[2]);
        std::string out;
        for (const std::string& line : lines)
            out.append(line).push_back('\n');
        std::fwrite(out.data(), 1, out.size(), stdout);
        return lines.empty() ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == "--write") {
        const std::string before = Configuration();
        const bool written = WriteFile(std::filesystem::path(args[1]) / "old.cfg", before) &&
                             WriteFile(std::filesystem::path(args[1]) / "new.cfg", Edited(before));
        return written ? 0 : 1;
    }
    const int runs = args.empty() ? 5 : std::atoi(args[0].c_str());
    if (args.size() > 1 || runs < 1) {
        std::cerr << "usage: bench_diff [RUNS] | --write FOLDER | --diff OLD NEW\n";
        return 2;
    }
    return Bench(runs);
}
