// The fence on the file layer's changes.
#include "platform/win/kernel/write_fence.h"

#include <atomic>
#include <cerrno>

namespace win {
namespace {

std::atomic<bool (*)()> theFence{nullptr};

} // namespace

void SetWriteFence(bool (*fence)()) {
    theFence = fence;
}

namespace detail {

bool WriteFenceOpen() {
    bool (*fence)() = theFence;
    if (!fence || fence())
        return true;
    errno = ENOLCK;
    return false;
}

} // namespace detail
} // namespace win
