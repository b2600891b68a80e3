// NetWare path forms.
#include "platform/netware/network_path.h"

namespace netware {
namespace {} // namespace

// Takes NetWare paths apart and checks server names, by text alone. SplitNetworkPath leaves the
// directory as given, and SplitDirectory can then resolve it into names; both answer nothing for a
// malformed text.
std::optional<NetworkPath> SplitNetworkPath(std::string_view path) {
    NetworkPath result;
    size_t slash = path.find('/');
    size_t colon = path.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    size_t volumeStart = 0;
    // Only a slash before the colon ends a server name: "FS1/SYS:\PUBLIC" has slash 3 and colon 7,
    // so the volume is the 3 characters from 4. In "SYS:A/B" the slash belongs to the directory.
    if (slash != std::string_view::npos && slash < colon) {
        if (slash == 0)
            return std::nullopt;
        result.server = std::string(path.substr(0, slash));
        volumeStart = slash + 1;
    }
    if (colon == volumeStart)
        return std::nullopt;
    result.volume = std::string(path.substr(volumeStart, colon - volumeStart));
    result.directory = std::string(path.substr(colon + 1));
    return result;
}

std::optional<std::vector<std::string>> SplitDirectory(std::string_view directory) {
    std::vector<std::string> names;
    size_t start = 0;
    // An empty directory still makes one pass, whose empty name is dropped; the last name sets
    // start to size + 1 and ends the loop.
    while (start <= directory.size()) {
        size_t end = directory.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = directory.size();
        std::string_view name = directory.substr(start, end - start);
        if (name.find('\0') != std::string_view::npos || name.find(':') != std::string_view::npos)
            return std::nullopt;
        if (name == "..") {
            if (names.empty())
                return std::nullopt;
            names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.emplace_back(name);
        }
        start = end + 1;
    }
    return names;
}

bool IsValidServerName(std::string_view name) {
    if (name.empty() || name.size() > 47)
        return false;
    for (char c : name) {
        // Where char is signed, bytes above 0x7F would be negative and fail the test against the
        // blank.
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7F)
            return false;
        if (std::string_view("/\\:*?,;[]=").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace netware
