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
// Removes the file at hostPath; true when it is gone (or was not there).
bool RemoveHostEntry(const std::string& hostPath);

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

// Replaces (or creates) the file at hostPath with content, atomically: a temporary file beside
// it is written, flushed to the disk and renamed over it, keeping the old file's permissions. A
// link at hostPath is itself replaced, never written through. The temporary name is short and
// of a fixed length, so any name the folder allows can be replaced. False for a folder or a
// device there; on failure the old file is as it was and no temporary file is left.
// progress, when given, hears of each block written (its size in bytes).
bool ReplaceFile(const std::string& hostPath, std::string_view content,
                 const std::function<void(size_t written)>& progress = {});

// The parts of ReplaceFile, for the file object's replacing mode. BeginReplace checks what is at
// hostPath, removes the temporary files of hostPath that a process no longer running left
// behind, and opens a new temporary file beside it: its descriptor, or -1 with errno set (EISDIR
// for a folder or a device at hostPath). FinishReplace syncs and closes fd and renames the
// temporary over hostPath: 0, or the errno of the failure. AbandonReplace closes and removes it.
struct Replacement {
    int fd = -1;
    std::string temporary;
    std::string hostPath;
    bool keepMode = false;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};
bool BeginReplace(const std::string& hostPath, Replacement& replacement);
int FinishReplace(Replacement& replacement);
// FinishReplace in two: the temporary synced and closed (removed on failure), then renamed over
// hostPath (removed on failure); neither syncs the folder. 0, or the errno of the failure.
int CloseReplacement(Replacement& replacement);
int PutReplacement(Replacement& replacement);
void AbandonReplace(Replacement& replacement);

} // namespace win::detail
