// The host's file system as the drive table and the profile functions need it (POSIX).
#pragma once

#include "platform/win/kernel/host_files.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace win::detail {

// Writes all size bytes to fd: false on a failure (errno says why).
bool WriteAll(int fd, const char* data, size_t size);
// Makes the names in directory (renames, removals) survive a crash: false when it cannot.
bool SyncDirectory(const std::string& directory);
std::string DirectoryOf(const std::string& hostPath);
std::string NameOf(const std::string& hostPath);

// The canonical path with every link followed, or nothing when a part is missing.
std::optional<std::string> RealPath(const std::string& hostPath);
bool IsDirectory(const std::string& hostPath); // follows links
// The host's working directory, or an empty text when it cannot be had.
std::string HostWorkingDirectory();

// An entry of a directory as the host spells it, and whether it is a link.
struct FoundEntry {
    std::string name;
    bool link = false;
    // The entry's own status (links not followed), when the one look found it as named.
    std::optional<struct stat> status;
};

// The entry of directory named name: the name itself when it exists, else the first entry in
// byte order that equals it without regard to ASCII case; nothing when there is none. One look
// at the name (and a listing only when it is not there as given).
std::optional<FoundEntry> FindEntry(const std::string& directory, const std::string& name);

// The whole content of a regular file of at most limit bytes (see ReadOutsideFile).
HostRead ReadBoundedFile(const std::string& hostPath, size_t limit, bool followLinks);
// Whether the regular file at hostPath (links followed) holds exactly bytes: read in blocks
// and compared as it comes, never held whole.
bool HostFileHolds(const std::string& hostPath, std::string_view bytes);

} // namespace win::detail
