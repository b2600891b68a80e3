// Runs nwsem as a separate process.
#include "tests/support/semaphore_holder.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test_support {

std::string SemaphoreHolder::Program() {
    return NWSEM_PATH;
}

SemaphoreHolder::SemaphoreHolder(const std::string& serverFolderOrNetCfg, const std::string& server,
                                 const std::string& name, int value) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string program = Program();
    std::string valueText = std::to_string(value);
    std::string folder = serverFolderOrNetCfg, serverName = server, semaphore = name;
    char* argv[] = {program.data(),   folder.data(),    serverName.data(),
                    semaphore.data(), valueText.data(), nullptr};
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // Reads until the "holding" line or the end of the output; ten seconds at most.
    pollfd reader{pipeEnds[0], POLLIN, 0};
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
    ::close(pipeEnds[0]);
}

SemaphoreHolder::~SemaphoreHolder() {
    Stop();
}

int SemaphoreHolder::Stop() {
    if (pid <= 0)
        return exitStatus;
    ::kill(pid, SIGTERM);
    int status = 0;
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
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    holding = false;
    exitStatus = -1;
}

} // namespace test_support
