// Runs nwsem as a separate process.
#include "tests/support/semaphore_holder.h"

#include "tests/support/network_fixture.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Runs a child process with both its output streams joined in one pipe, and reads that pipe to
// learn when the child says it holds the semaphore. Stop, Kill and a successful Wait all collect
// the child with waitpid, close the pipe and set pid to -1. From then on pid guards against
// signalling or waiting twice, and exitStatus answers later calls.
extern char** environ;

namespace test_support {

// With a launcher, pid is only the outermost process, so this walks down the first child of each
// level in /proc, at most eight levels. stol stops at the first blank: a list "812 815" leads to
// 812. Without a launcher the loop does not run.
pid_t SemaphoreHolder::Target() const {
    pid_t target = pid;
    for (int depth = 0; launched && depth < 8; ++depth) {
        std::string children = ReadHostFile("/proc/" + std::to_string(target) + "/task/" +
                                            std::to_string(target) + "/children")
                                   .value_or("");
        if (children.empty())
            break;
        target = static_cast<pid_t>(std::stol(children));
    }
    return target;
}

std::string SemaphoreHolder::Program() {
    return NWSEM_PATH;
}

SemaphoreHolder::SemaphoreHolder(const std::string& serverFolderOrNetCfg, const std::string& server,
                                 const std::string& name, int value,
                                 const std::vector<std::string>& launcher, int lease)
    : launched(!launcher.empty()) {
    int pipeEnds[2];
    // Nothing throws here: pid stays -1 and holding false, so a caller sees the failure through
    // Holding.
    if (::pipe(pipeEnds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> words = launcher;
    words.push_back(Program());
    if (lease > 0)
        words.insert(words.end(), {"--lease", std::to_string(lease)});
    words.insert(words.end(), {serverFolderOrNetCfg, server, name, std::to_string(value)});
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change from here until the spawn.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    // The parent's write end has to go as well, or a child that ends early would not give an end
    // of output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // Reads until the "holding" line or the end of the output; ten seconds at most.
    pollfd reader{pipeEnds[0], POLLIN, 0};
    // The whole output is searched each time because the line may arrive split over two reads.
    while (pid > 0 && output.find("holding\n") == std::string::npos) {
        int ready = ::poll(&reader, 1, 10000);
        if (ready < 0 && errno == EINTR)
            continue;
        char buffer[256];
        ssize_t count = ready > 0 ? ::read(pipeEnds[0], buffer, sizeof buffer) : 0;
        if (count <= 0)
            break;
        output.append(buffer, static_cast<size_t>(count));
    }
    holding = output.find("holding\n") != std::string::npos;
    // Kept open, so that what it says later still has a reader.
    outputEnd = pipeEnds[0];
}

int SemaphoreHolder::Wait(int seconds) {
    if (pid <= 0)
        return exitStatus;
    pollfd reader{outputEnd, POLLIN, 0};
    const int limit = seconds * 1000;
    bool ended = false;
    for (int waited = 0; outputEnd >= 0 && !ended && waited < limit; waited += 50) {
        const int ready = ::poll(&reader, 1, 50);
        char buffer[256];
        // A quiet slice counts as 1, meaning not ended. Every turn is charged 50 ms even if poll
        // returns sooner, so Wait(2) makes at most 40 turns.
        const ssize_t count = ready > 0 ? ::read(outputEnd, buffer, sizeof buffer) : 1;
        ended = count == 0 || (ready > 0 && count < 0); // the end of its output: it ends
        if (ready > 0 && count > 0)
            output.append(buffer, static_cast<size_t>(count));
    }
    int status = 0;
    // After the end of output a blocking wait is used, as the exit may lag slightly behind.
    // Otherwise WNOHANG returns at once, and the state is left as it was for another Wait or Stop.
    if (::waitpid(pid, &status, ended ? 0 : WNOHANG) != pid)
        return -1; // still running
    CloseOutput();
    pid = -1;
    holding = false;
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitStatus;
}

void SemaphoreHolder::CloseOutput() {
    if (outputEnd >= 0)
        ::close(outputEnd);
    // Forgetting the number makes a second call harmless, since the system may already have reused
    // it.
    outputEnd = -1;
}

SemaphoreHolder::~SemaphoreHolder() {
    Stop();
}

int SemaphoreHolder::Stop() {
    if (pid <= 0)
        return exitStatus;
    ::kill(Target(), SIGTERM);
    // Closed before waiting, so that a child blocked on a full pipe is released.
    CloseOutput();
    int status = 0;
    // The wait is for pid, not Target(): only a direct child can be collected, so with a launcher
    // the status is the launcher's.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    holding = false;
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitStatus;
}

} // namespace test_support

namespace test_support {

void SemaphoreHolder::Kill() {
    if (pid <= 0)
        return;
    ::kill(Target(), SIGKILL);
    CloseOutput();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    holding = false;
    // A later Stop or Wait then returns -1 without touching any process.
    exitStatus = -1;
}

} // namespace test_support
