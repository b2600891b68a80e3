// Whole files on the host, for the layers that copy files: read a regular file, and replace one
// atomically. Paths are host paths (UTF-8), as ResolvePath gives them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace win {

// The whole content of a regular file; nothing when it is missing, not a regular file or
// unreadable.
std::optional<std::string> ReadHostFile(const std::string& hostPath);

// Replaces (or creates) the regular file at hostPath with content: a temporary file beside it
// is written, flushed and renamed over it, keeping the old file's permissions. On failure (a
// full disk, a missing folder) the old file is as it was and no temporary file is left.
// progress, when given, hears of each block written (its size in bytes).
bool ReplaceHostFile(const std::string& hostPath, std::string_view content,
                     const std::function<void(size_t written)>& progress = {});

} // namespace win
