// Whole files on the host, for the other layers.
#include "platform/win/kernel/host_files.h"

#include "platform/win/kernel/host_replace_p.h"

#include <cerrno>
#include <cstring>

namespace win {

// Passes whole-file reads and replaces on to the detail layer, and turns their failures into
// words. A read reports its failure in the HostRead it returns, while a refused replace is
// explained from errno.
HostRead ReadOutsideFile(const std::string& hostPath, size_t limit, Links links) {
    return detail::ReadBoundedFile(hostPath, limit, links == Links::Follow);
}

std::string DescribeReadFailure(const HostRead& read, size_t limit) {
    switch (read.failure) {
    case HostReadFailure::None:
        return "it was read";
    case HostReadFailure::Missing:
        return "it does not exist";
    case HostReadFailure::Folder:
        return "it is a folder";
    case HostReadFailure::NotAFile:
        return "it is not a regular file (a pipe, a device or a socket)";
    case HostReadFailure::Link:
        return "it is a link";
    case HostReadFailure::TooLarge:
        return "it is larger than " + std::to_string(limit) + " bytes";
    case HostReadFailure::Unreadable:
        break;
    }
    // Only Unreadable gets here; the fixed words serve when no host error was recorded.
    return read.osError != 0 ? std::string(std::strerror(read.osError)) : "it cannot be read";
}

std::optional<std::string> ReadHostFile(const std::string& hostPath, size_t limit) {
    return ReadOutsideFile(hostPath, limit).content;
}

bool ReplaceHostFile(const std::string& hostPath, std::string_view content,
                     const std::function<void(size_t written)>& progress) {
    return detail::ReplaceFile(hostPath, content, progress);
}

std::optional<std::string> ReplaceRefusal(const std::string& hostPath) {
    detail::Replacement replacement;
    if (!detail::BeginReplace(hostPath, replacement)) {
        // Saved at once, since building the strings below could change errno. BeginReplace itself
        // sets EISDIR for whatever is neither a regular file nor a link.
        const int error = errno;
        if (error == EISDIR)
            return std::string("it is a folder or a device");
        if (error == ENOENT)
            return std::string("its folder does not exist");
        return std::string(std::strerror(error));
    }
    // Success has left an open temporary file beside the target; this closes and removes it, and
    // the target was never touched.
    detail::AbandonReplace(replacement);
    return std::nullopt;
}

} // namespace win
