// Private profile files on the host.
#include "platform/win/kernel/profile.h"

#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/host_files.h"
#include "platform/win/kernel/host_fs_p.h"
#include "platform/win/kernel/profile_text.h"

#include <cerrno>
#include <sys/stat.h>

namespace win {

int GetPrivateProfileString(const std::string& section, const std::string& key,
                            const std::string& defaultValue, std::string& value, int bufferSize,
                            const std::string& fileName) {
    std::optional<std::string> found;
    if (std::optional<std::string> host = ResolvePath(fileName)) {
        if (std::optional<std::string> text = ReadHostFile(*host, kTextFileLimit))
            found = FindProfileValue(*text, section, key);
    }
    value = ProfileResult(found, defaultValue, bufferSize);
    return static_cast<int>(value.size());
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& fileName) {
    if (!IsWritableProfileEntry(section, key, value))
        return false;
    std::optional<std::string> host = ResolvePath(fileName);
    if (!host)
        return false;
    std::string text;
    struct stat info {};
    if (::lstat(host->c_str(), &info) == 0) {
        std::optional<std::string> old = ReadHostFile(*host, kTextFileLimit);
        if (!old)
            return false; // unreadable or not a file: replacing it would lose what it holds
        text = std::move(*old);
    } else if (errno != ENOENT) {
        return false;
    }
    std::optional<std::string> edited = SetProfileValue(text, section, key, value);
    if (!edited)
        return true;
    return detail::ReplaceFile(*host, *edited);
}

} // namespace win
