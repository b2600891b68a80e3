// The lines of a private profile file on the host, and whether it could be written.
#include "platform/win/kernel/profile.h"

#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/host_files.h"

namespace win {

// Resolves a profile name to a host path and reads the file there within the size limit, either to
// list its lines or to tell why a write would be refused. Both functions word a failed read
// through DescribeReadFailure. ListPrivateProfile sets failure only when it returns nothing.
std::optional<std::vector<ProfileLine>> ListPrivateProfile(const std::string& fileName,
                                                           std::string* failure) {
    std::optional<std::string> host = ResolvePath(fileName);
    if (!host) {
        if (failure)
            *failure = "the path is refused (no such drive, server or volume, or it leaves "
                       "its drive)";
        return std::nullopt;
    }
    HostRead read = ReadOutsideFile(*host, kTextFileLimit);
    if (!read.content) {
        if (failure)
            *failure = DescribeReadFailure(read, kTextFileLimit);
        return std::nullopt;
    }
    return ListProfileLines(*read.content);
}

std::optional<std::string> ProfileWriteRefusal(const std::string& fileName) {
    std::optional<std::string> host = ResolvePath(fileName);
    if (!host)
        return "the path is refused (no such drive, server or volume, or it leaves its drive)";
    HostRead read = ReadOutsideFile(*host, kTextFileLimit);
    // A missing file is no refusal, since a write creates it; ReplaceRefusal then judges the path.
    // Other read failures end here, because an edit needs the old text.
    if (!read.content && read.failure != HostReadFailure::Missing)
        return DescribeReadFailure(read, kTextFileLimit);
    return ReplaceRefusal(*host);
}

} // namespace win
