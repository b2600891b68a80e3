// Runs the built setup program as a separate process.
#include "tests/support/program_run.h"

#include "tests/support/network_fixture.h"
#include "tests/support/temp_folder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs the setup program in a child process and collects what it left behind. RunSetup puts the
// script in a scratch folder, prepares the environment, starts the program and polls until it ends
// or the time is up. It then reads the transcript and both output streams into the result before
// the scratch folder goes. FileFaults and WithoutOpenat2 make lists for its changes parameter, and
// RunSetupUnattended uses the same parameter to take the script away.
extern char** environ;

namespace test_support {

// A final line break adds no empty line, but empty lines between others are kept. A carriage
// return stays at the end of its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

// An empty name makes the shim fail nothing of that kind, so a test can fault removals or renames
// alone.
std::vector<std::string> FileFaults(const std::string& unlinkName, const std::string& renameName) {
    // A sanitized program wants its runtime first among its libraries; the shim comes first.
    return {"LD_PRELOAD=" FILE_FAULT_PATH, "FAULT_UNLINK_NAME=" + unlinkName,
            "FAULT_RENAME_NAME=" + renameName, "ASAN_OPTIONS=verify_asan_link_order=0"};
}

std::vector<std::string> WithoutOpenat2() {
    return {"LD_PRELOAD=" FILE_FAULT_PATH, "FAULT_NO_OPENAT2=1",
            "ASAN_OPTIONS=verify_asan_link_order=0"};
}

std::string ProgramFolder() {
    return SETUP_PROGRAM_FOLDER;
}

// An entry in changes is either NAME=value, which sets or replaces a variable, or a bare NAME,
// which removes it. The process id goes out through started while this call is still waiting, so
// another thread can act on the running program.
ProgramRun RunSetup(const std::string& netCfg, const std::string& script,
                    const std::string& workingFolder, const std::vector<std::string>& arguments,
                    const std::string& programPath, int timeoutSeconds,
                    const std::vector<std::string>& changes, std::atomic<int>* started) {
    TempFolder scratch("setup-run");
    const std::string& folder = scratch.Path();
    const std::string scriptPath = folder + "/script";
    const std::string transcriptPath = folder + "/transcript";
    const std::string errorsPath = folder + "/errors";
    const std::string outputPath = folder + "/output";
    WriteHostFile(scriptPath, script);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string variable = *entry;
        // Drops the inherited values, so that the ones added below do not stand beside a second
        // entry of the same name.
        for (const char* name : {"NET_CFG=", "UI_SCRIPT=", "UI_TRANSCRIPT=", "DISPLAY=",
                                 "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}) {
            if (variable.rfind(name, 0) == 0)
                variable.clear();
        }
        if (!variable.empty())
            environment.push_back(variable);
    }
    environment.push_back("NET_CFG=" + netCfg);
    environment.push_back("UI_SCRIPT=" + scriptPath);
    environment.push_back("UI_TRANSCRIPT=" + transcriptPath);
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    for (const std::string& change : changes) {
        // Without an equals sign find gives npos and the name is the whole entry. Matching with
        // the sign added keeps UI_SCRIPT from also removing a longer name that begins the same
        // way.
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(environment, [&](const std::string& variable) {
            return variable.rfind(name + "=", 0) == 0;
        });
        if (change.find('=') != std::string::npos)
            environment.push_back(change);
    }
    // These pointers reach into the strings of environment, which must not change from here until
    // the spawn; the same holds for words and argv.
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    std::string program = programPath.empty() ? ProgramFolder() + "/setup" : programPath;
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Actions run in the order added, so the output files are opened before the folder changes.
    // The program is started after it, so a relative programPath is looked up from workingFolder.
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = -1;
    ProgramRun run;
    // The call returns an error number, not -1, on failure; there is then no child to wait for.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        run.errors = "cannot start " + program;
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (started)
        *started = pid;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        // Gives 0 while the program still runs. Asking before looking at the clock lets a program
        // that has just ended count as finished even when the deadline has passed.
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The wait above has reaped the killed child. The program's own error text is appended
            // to this below, so a timed-out run still shows what it said.
            run.errors = "timed out; ";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A program ended by a signal has no exit code, so status keeps the value it had in a new
    // ProgramRun.
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    // A transcript that was never written reads as no lines.
    run.transcript = Lines(ReadHostFile(transcriptPath).value_or(""));
    run.errors += ReadHostFile(errorsPath).value_or("");
    run.output = ReadHostFile(outputPath).value_or("");
    return run;
}

ProgramRun RunSetupUnattended(const std::string& netCfg, const std::string& workingFolder,
                              const std::vector<std::string>& arguments, int timeoutSeconds) {
    // The changes are applied after RunSetup's own additions, so these three names are gone from
    // the child's environment. DISPLAY and WAYLAND_DISPLAY stay removed too, and the transcript
    // comes back empty.
    return RunSetup(netCfg, "", workingFolder, arguments, "", timeoutSeconds,
                    {"UI_SCRIPT", "UI_TRANSCRIPT", "QT_QPA_PLATFORM"});
}

} // namespace test_support
