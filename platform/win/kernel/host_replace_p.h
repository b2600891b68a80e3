// Replacing and removing host files (POSIX): the atomic replace through a temporary beside the
// file, and the removal.
#pragma once

#include "platform/win/kernel/host_fs_p.h"

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace win::detail {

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
