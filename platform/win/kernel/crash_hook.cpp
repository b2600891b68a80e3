// The kill, or the pause, at a chosen write.
#include "platform/win/kernel/crash_hook_p.h"

#include "platform/win/kernel/file_calls_p.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <thread>
#include <unistd.h>

namespace win::detail {

#ifdef SETUP_TEST_HOOKS
namespace {

long StepOf(const char* variable) {
    const char* text = std::getenv(variable);
    return text ? std::strtol(text, nullptr, 10) : 0L;
}

// The steps that kill and pause, 0 for none; read once. A pause is at a step by number
// ("n:PATH"), or at the first rename onto, or removal of, a file of that name, case ignored
// ("rename:NAME:PATH", "remove:NAME:PATH").
struct Chosen {
    long kill = StepOf("SETUP_KILL_AT_WRITE");
    long pause = 0;
    std::string pauseKind; // "rename" or "remove" when the pause is by name
    std::string pauseName;
    std::string pauseFile;
    Chosen() {
        const char* text = std::getenv("SETUP_PAUSE_AT_WRITE");
        const std::string value = text ? text : "";
        const size_t colon = value.find(':');
        if (colon == std::string::npos)
            return;
        const std::string first = value.substr(0, colon);
        if (first == "rename" || first == "remove") {
            const size_t second = value.find(':', colon + 1);
            if (second == std::string::npos)
                return;
            pauseKind = first;
            pauseName = value.substr(colon + 1, second - colon - 1);
            pauseFile = value.substr(second + 1);
        } else {
            pause = std::strtol(first.c_str(), nullptr, 10);
            pauseFile = value.substr(colon + 1);
        }
    }
};

const Chosen& TheChosen() {
    static const Chosen chosen;
    return chosen;
}

// Says so with the file PATH.waiting and waits until PATH is there.
void Pause(const std::string& file) {
    const int waiting = ::open((file + ".waiting").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (waiting >= 0)
        ::close(waiting);
    while (::access(file.c_str(), F_OK) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Counts the step; true when it is the one that kills. At the step that pauses, it waits.
bool IsKillStep() {
    const Chosen& chosen = TheChosen();
    if (chosen.kill <= 0 && chosen.pause <= 0)
        return false;
    static long steps = 0;
    ++steps;
    if (steps == chosen.pause && !chosen.pauseFile.empty())
        Pause(chosen.pauseFile);
    return steps == chosen.kill;
}

// The pause by name, once.
void PauseAt(const char* kind, const std::string& hostPath) {
    const Chosen& chosen = TheChosen();
    static bool paused = false;
    if (paused || chosen.pauseKind != kind || chosen.pauseFile.empty())
        return;
    const std::string name = hostPath.substr(hostPath.rfind('/') + 1);
    if (::strcasecmp(name.c_str(), chosen.pauseName.c_str()) != 0)
        return;
    paused = true;
    Pause(chosen.pauseFile);
}

} // namespace

void WriteStep(int fd, const void* data, size_t size) {
    if (FileCallsUnrecorded() || !IsKillStep())
        return;
    if (size / 2 > 0)
        (void)!::write(fd, data, size / 2);
    ::kill(::getpid(), SIGKILL);
}

void RenameStep(const std::string& target) {
    if (FileCallsUnrecorded())
        return;
    PauseAt("rename", target);
    if (IsKillStep())
        ::kill(::getpid(), SIGKILL);
}

void RemoveStep(const std::string& hostPath) {
    if (FileCallsUnrecorded())
        return;
    PauseAt("remove", hostPath);
}
#else
void WriteStep(int, const void*, size_t) {}
void RenameStep(const std::string&) {}
void RemoveStep(const std::string&) {}
#endif

} // namespace win::detail
