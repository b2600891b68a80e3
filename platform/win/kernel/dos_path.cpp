// Parsing of the program's path forms.
#include "platform/win/kernel/dos_path_p.h"

namespace win::detail {
namespace {

// Takes path text apart without touching the host. ParseDosPath decides between server, drive and
// current-drive forms by where the first ':' and '/' stand, then leaves the names to SplitNames.
// Dots stay in the names until ApplyNames works them out against a base directory.
bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

std::vector<std::string> SplitNames(std::string_view text) {
    std::vector<std::string> names;
    size_t begin = 0;
    // begin ends at size + 1, which stops the loop; "\A\\B" gives "A" and "B".
    while (begin <= text.size()) {
        size_t end = begin;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        if (end > begin)
            names.emplace_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return names;
}

std::optional<DosPath> ParseDosPath(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    DosPath out;
    std::string_view rest;
    size_t colon = path.find(':');
    size_t slash = path.find('/');
    // Without a '/', slash is npos, the largest value, and the test fails. In "SRV/VOL:\A" slash
    // is 3 and colon 7, so the volume is the 3 characters from 4. "A:/X" has its '/' after the
    // colon and goes on to the drive form.
    if (colon != std::string_view::npos && slash < colon) {
        out.base = DosPath::Base::Server;
        out.server = std::string(path.substr(0, slash));
        out.volume = std::string(path.substr(slash + 1, colon - slash - 1));
        if (out.server.empty() || out.volume.empty() ||
            out.server.find('\\') != std::string::npos ||
            out.volume.find_first_of("\\/") != std::string::npos)
            return std::nullopt;
        rest = path.substr(colon + 1);
        out.fromRoot = true; // a volume has no current directory
    } else if (colon == 1 && IsLetter(path[0])) {
        out.base = DosPath::Base::Drive;
        // Clearing bit 0x20 makes the letter upper case: 'k' becomes 'K', drive 11.
        out.drive = (path[0] & ~0x20) - 'A' + 1;
        rest = path.substr(2);
        out.fromRoot = !rest.empty() && IsSeparator(rest.front());
    } else if (colon == std::string_view::npos) {
        rest = path;
        out.fromRoot = IsSeparator(rest.front());
    } else {
        return std::nullopt;
    }
    if (rest.find(':') != std::string_view::npos)
        return std::nullopt;
    out.names = SplitNames(rest);
    return out;
}

std::optional<std::vector<std::string>> ApplyNames(std::vector<std::string> base,
                                                   const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name == ".")
            continue;
        if (name == "..") {
            if (base.empty())
                return std::nullopt;
            base.pop_back();
            continue;
        }
        base.push_back(name);
    }
    return base;
}

} // namespace win::detail
