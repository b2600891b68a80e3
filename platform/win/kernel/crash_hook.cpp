// The kill, or the pause, at a chosen write.
#include "platform/win/kernel/crash_hook_p.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace win::detail {

#ifdef SETUP_TEST_HOOKS
namespace {

long StepOf(const char* variable) {
    const char* text = std::getenv(variable);
    return text ? std::strtol(text, nullptr, 10) : 0L;
}

// The steps that kill and pause, 0 for none; read once.
struct Chosen {
    long kill = StepOf("SETUP_KILL_AT_WRITE");
    long pause = StepOf("SETUP_PAUSE_AT_WRITE");
    std::string pauseFile = [] {
        const char* text = std::getenv("SETUP_PAUSE_AT_WRITE");
        const char* colon = text ? std::strchr(text, ':') : nullptr;
        return std::string(colon ? colon + 1 : "");
    }();
};

const Chosen& TheChosen() {
    static const Chosen chosen;
    return chosen;
}

// Counts the step; true when it is the one that kills. At the step that pauses, it says so with
// the file PATH.waiting and waits until PATH is there.
bool IsKillStep() {
    const Chosen& chosen = TheChosen();
    if (chosen.kill <= 0 && chosen.pause <= 0)
        return false;
    static long steps = 0;
    ++steps;
    if (steps == chosen.pause && !chosen.pauseFile.empty()) {
        const int waiting =
            ::open((chosen.pauseFile + ".waiting").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (waiting >= 0)
            ::close(waiting);
        while (::access(chosen.pauseFile.c_str(), F_OK) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return steps == chosen.kill;
}

} // namespace

void WriteStep(int fd, const void* data, size_t size) {
    if (!IsKillStep())
        return;
    if (size / 2 > 0)
        (void)!::write(fd, data, size / 2);
    ::kill(::getpid(), SIGKILL);
}

void RenameStep() {
    if (IsKillStep())
        ::kill(::getpid(), SIGKILL);
}
#else
void WriteStep(int, const void*, size_t) {}
void RenameStep() {}
#endif

} // namespace win::detail
