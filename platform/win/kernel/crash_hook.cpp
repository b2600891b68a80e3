// The kill at a chosen write.
#include "platform/win/kernel/crash_hook_p.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace win::detail {
namespace {

// The step that kills, 0 for none; read once.
long ChosenStep() {
    static const long chosen = [] {
        const char* text = std::getenv("SETUP_KILL_AT_WRITE");
        return text ? std::strtol(text, nullptr, 10) : 0L;
    }();
    return chosen;
}

bool IsChosenStep() {
    static long steps = 0;
    return ChosenStep() > 0 && ++steps == ChosenStep();
}

} // namespace

void WriteStep(int fd, const void* data, size_t size) {
    if (!IsChosenStep())
        return;
    if (size / 2 > 0)
        (void)!::write(fd, data, size / 2);
    ::kill(::getpid(), SIGKILL);
}

void RenameStep() {
    if (IsChosenStep())
        ::kill(::getpid(), SIGKILL);
}

} // namespace win::detail
