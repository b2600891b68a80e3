// The report of a message that no one handles, in builds with assertions only. Kept alone in its
// file, so that a test can link a copy built with the report on.
#include "platform/win/user/unhandled_message_p.h"

#include <cstdio>

namespace win::detail {

void ReportUnhandledMessage([[maybe_unused]] UINT message,
                            [[maybe_unused]] const std::string& className,
                            [[maybe_unused]] int id) {
#ifndef NDEBUG
    std::fprintf(stderr, "window layer: message 0x%04X to a %s window (id %d) is not handled\n",
                 message, className.c_str(), id);
#endif
}

} // namespace win::detail
