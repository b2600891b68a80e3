// The lines of a private profile file on the host.
#include "platform/win/kernel/profile.h"

#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/host_files.h"

namespace win {

std::optional<std::vector<ProfileLine>> ListPrivateProfile(const std::string& fileName) {
    std::optional<std::string> host = ResolvePath(fileName);
    if (!host)
        return std::nullopt;
    std::optional<std::string> text = ReadHostFile(*host, kTextFileLimit);
    if (!text)
        return std::nullopt;
    return ListProfileLines(*text);
}

} // namespace win
