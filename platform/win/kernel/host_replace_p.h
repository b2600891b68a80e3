// Replacing and removing host files (POSIX): the atomic replace through a temporary beside the
// file, and the removal. Each works in a folder opened once, with no link on the whole way to it,
// and every later call (create, rename, remove, sync) is made relative to that descriptor: a
// folder swapped for a link after the look changes nothing outside it.
#pragma once

#include "platform/win/kernel/host_fs_p.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace win::detail {

// A folder of the host opened without following any link on its path (which must be canonical,
// as ResolvePath gives it). Not open when a part is missing, is no folder or is a link.
class HostFolder {
public:
    explicit HostFolder(const std::string& hostPath);
    // The folder at hostPath already opened as descriptor, which it now owns.
    HostFolder(const std::string& hostPath, int descriptor) : path(hostPath), fd(descriptor) {}
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;
    ~HostFolder();

    bool IsOpen() const { return fd >= 0; }
    int Descriptor() const { return fd; }
    const std::string& Path() const { return path; }
    std::string PathOf(const std::string& name) const;
    // Makes its names (renames, removals) survive a crash.
    bool Sync() const;
    // Removes the entry name (never what a link there points to): true when it is gone, or was
    // not there.
    bool Remove(const std::string& name) const;

private:
    std::string path;
    int fd = -1;
};

// The descriptor of the folder at the canonical hostPath, opened with no link followed anywhere
// on its way; -1 with errno set when it cannot be.
int OpenFolderNoLinks(const std::string& hostPath);

// The folder of hostPath opened as HostFolder does (once, while folders are cached); nothing
// (errno set) when it cannot be.
std::shared_ptr<const HostFolder> OpenFolderOf(const std::string& hostPath);

// Removes the file at hostPath; true when it is gone (or was not there).
bool RemoveHostEntry(const std::string& hostPath);

// Replaces (or creates) the file at hostPath with content, atomically: a temporary file beside
// it is written, flushed to the disk and renamed over it, keeping the old file's permissions. A
// link at hostPath is itself replaced, never written through. The temporary name is short and
// of a fixed length, so any name the folder allows can be replaced. False for a folder or a
// device there; on failure the old file is as it was and no temporary file is left.
// progress, when given, hears of each block written (its size in bytes).
bool ReplaceFile(const std::string& hostPath, std::string_view content,
                 const std::function<void(size_t written)>& progress = {});

// The owner and permissions a new file takes from another (a copy from its original).
struct FileMode {
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};
// The mode of the regular file at hostPath (a link followed); nothing when there is none.
std::optional<FileMode> ModeOfFile(const std::string& hostPath);

// The parts of ReplaceFile, for the file object's replacing mode. BeginReplace checks what is at
// hostPath, removes the temporary files of hostPath that a process no longer running left
// behind, and opens a new temporary file beside it: its descriptor, or -1 with errno set (EISDIR
// for a folder or a device at hostPath). FinishReplace syncs and closes fd and renames the
// temporary over hostPath: 0, or the errno of the failure. AbandonReplace closes and removes it.
// like, when given, is the owner and mode the new file takes instead of the old file's.
struct Replacement {
    int fd = -1;
    std::string temporary;
    std::string hostPath;
    std::shared_ptr<const HostFolder> folder;
    std::string name;          // of the file in its folder
    std::string temporaryName; // of the temporary in the same folder
    bool keepMode = false;
    FileMode mode;
};
bool BeginReplace(const std::string& hostPath, Replacement& replacement,
                  const std::optional<FileMode>& like = std::nullopt);
int FinishReplace(Replacement& replacement);
// FinishReplace in two: the temporary synced (unless sync is false) and closed (removed on
// failure), then renamed over hostPath (removed on failure); neither syncs the folder. 0, or the
// errno of the failure.
int CloseReplacement(Replacement& replacement, bool sync = true);
int PutReplacement(Replacement& replacement);
void AbandonReplace(Replacement& replacement);

} // namespace win::detail
