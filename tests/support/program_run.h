// Runs the built setup program on a throw-away network with an automation script.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
    int status = -1;                     // exit status; -1 when it did not end normally
    std::vector<std::string> transcript; // the automation transcript, a line each
    std::string errors;                  // what it wrote to standard error
    std::string output;                  // what it wrote to standard output
};

// Starts the program (bin/setup unless named) with NET_CFG = netCfg, the script in a file, the
// offscreen platform and the given command line; the working folder is workingFolder. Waits at
// most timeoutSeconds. environment changes the program's environment after that: "NAME=VALUE"
// sets a variable, "NAME" alone removes it. started, when given, receives the process id once it
// runs (for a test that kills it from another thread).
ProgramRun RunSetup(const std::string& netCfg, const std::string& script,
                    const std::string& workingFolder,
                    const std::vector<std::string>& arguments = {}, const std::string& program = "",
                    int timeoutSeconds = 60, const std::vector<std::string>& environment = {},
                    std::atomic<int>* started = nullptr);

// Starts the program with NET_CFG = netCfg and the given command line in workingFolder, with no
// automation script, no display and no platform named: as an administrator's unattended run.
ProgramRun RunSetupUnattended(const std::string& netCfg, const std::string& workingFolder,
                              const std::vector<std::string>& arguments, int timeoutSeconds = 60);

// The environment changes (for RunSetup) that make the program's removals of files named
// unlinkName, and its renames onto files named renameName, fail with EIO (either may be empty):
// tests/support/file_fault.cpp preloaded.
std::vector<std::string> FileFaults(const std::string& unlinkName, const std::string& renameName);
// The same library making the kernel's openat2 unknown: folders are opened name by name.
std::vector<std::string> WithoutOpenat2();

// The folder of the built programs (bin/).
std::string ProgramFolder();

// A program's output as lines, and whether one of them starts with start.
std::vector<std::string> Lines(const std::string& text);
bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start);

} // namespace test_support
