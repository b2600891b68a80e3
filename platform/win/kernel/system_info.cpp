// The moment and the machine on POSIX.
#include "platform/win/kernel/system_info.h"

#include <ctime>
#include <unistd.h>

namespace win {

// strftime returns 0 when the text does not fit, leaving the buffer's contents undefined, so it is
// read only on success.
std::string GetUtcTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc) ? text : "";
}

std::string GetComputerName() {
    // Zero-filled and passed one byte short, so even a truncated name ends in a zero.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "unknown";
    return name;
}

} // namespace win
