// The host's file system as the drive table and the profile functions need it (POSIX).
#pragma once

#include "platform/win/kernel/host_files.h"

#include <optional>
#include <string>
#include <string_view>

namespace win::detail {

// The canonical path with every link followed, or nothing when a part is missing.
std::optional<std::string> RealPath(const std::string& hostPath);
bool IsDirectory(const std::string& hostPath); // follows links
bool IsSymlink(const std::string& hostPath);
// The host's working directory, or an empty text when it cannot be had.
std::string HostWorkingDirectory();

// The entry of directory named name: the name itself when it exists, else the first entry in
// byte order that equals it without regard to ASCII case; nothing when there is none.
std::optional<std::string> FindEntry(const std::string& directory, const std::string& name);

// The whole content of a regular file of at most limit bytes (see ReadOutsideFile).
HostRead ReadBoundedFile(const std::string& hostPath, size_t limit, bool followLinks);

// Replaces (or creates) the regular file at hostPath with content, atomically: a temporary file
// beside it is written, flushed to the disk and renamed over it, keeping the old file's
// permissions. The temporary name is short and of a fixed length, so any name the folder allows
// can be replaced. On failure the old file is as it was and no temporary file is left.
bool ReplaceFile(const std::string& hostPath, std::string_view content);

} // namespace win::detail
