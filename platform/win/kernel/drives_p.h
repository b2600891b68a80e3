// Path resolution for the kernel's own file functions.
#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>

namespace win::detail {

// As ResolvePath, and the status of what the path names (links not followed) when the walk
// looked at it as named and it is no link: the same look, so a caller that needs the file's
// status as it is now has it without asking the host again. status is empty otherwise.
std::optional<std::string> ResolvePathLooking(const std::string& path,
                                              std::optional<struct stat>& status);

} // namespace win::detail
