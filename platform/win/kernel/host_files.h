// Whole files on the host, for the layers: the one reader of files that come from outside (the
// workstation file, server files, information and help files, scripts, modules), and the atomic
// replace of a file. Paths are host paths (UTF-8), as ResolvePath gives them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace win {

// How much of each kind of outside file is read at most. Text files of every kind (workstation
// file, semaphore file, profiles, information file, help file, scripts) are small; a driver
// module or a resource library is the largest thing read whole.
inline constexpr size_t kTextFileLimit = size_t(1) << 20;
inline constexpr size_t kModuleFileLimit = size_t(64) << 20;

enum class HostReadFailure {
    None,
    Missing,    // no such file, or a folder on the way is missing
    Folder,     // a folder
    NotAFile,   // a pipe, a device or a socket: never opened for reading, never waited on
    Link,       // a link, where the caller takes none
    TooLarge,   // more bytes than the limit
    Unreadable, // the host refused the open or the read (osError says why)
};

enum class Links { Follow, Refuse };

struct HostRead {
    std::optional<std::string> content;
    HostReadFailure failure = HostReadFailure::None;
    int osError = 0;
};

// The whole content of a regular file of at most limit bytes. The open never blocks, and
// anything but a regular file is refused before a byte is read; a file that grows past the
// limit while it is read is refused too.
HostRead ReadOutsideFile(const std::string& hostPath, size_t limit, Links links = Links::Follow);
// The reason of a failed read in a few words ("it is a folder", "it is larger than 1048576
// bytes", or the host's own words).
std::string DescribeReadFailure(const HostRead& read, size_t limit);

// ReadOutsideFile's content alone, links followed; nothing on any failure.
std::optional<std::string> ReadHostFile(const std::string& hostPath, size_t limit);

// Replaces (or creates) the file at hostPath with content: a temporary file beside it is
// written, flushed and renamed over it, keeping the old file's permissions; a link there is
// itself replaced. On failure (a full disk, a missing folder, a folder at hostPath) the old file
// is as it was and no temporary file is left; one that a killed program left is removed.
// progress, when given, hears of each block written (its size in bytes).
bool ReplaceHostFile(const std::string& hostPath, std::string_view content,
                     const std::function<void(size_t written)>& progress = {});

// Why ReplaceHostFile could not replace the file now, or nothing when it could: the temporary
// file is made beside it and removed again, so a missing or read-only folder, a full or
// read-only file system and a folder or device at hostPath all show ("it is a folder", the
// host's own words).
std::optional<std::string> ReplaceRefusal(const std::string& hostPath);

} // namespace win
