// The program's path forms taken apart, before anything on the host is looked at.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::detail {

struct DosPath {
    enum class Base { CurrentDrive, Drive, Server };
    Base base = Base::CurrentDrive;
    int drive = 0; // 1 = A, for Base::Drive
    std::string server;
    std::string volume;
    bool fromRoot = false;          // the names start at the root, not at the current directory
    std::vector<std::string> names; // as written, "." and ".." included
};

// "k:name", "A:\DIR\NAME", "NAME", "\DIR\NAME" and "SERVER/VOLUME:\DIR\NAME". Both '\' and '/'
// separate names; a '/' before the first ':' makes the server form. Nothing for an empty path,
// an embedded NUL, a ':' anywhere else, or a server form with an empty server or volume.
std::optional<DosPath> ParseDosPath(std::string_view path);

// The names between separators, empty ones left out.
std::vector<std::string> SplitNames(std::string_view text);

// base followed by names, with "." dropped and ".." taking back one name; nothing when a ".."
// would climb above the root.
std::optional<std::vector<std::string>> ApplyNames(std::vector<std::string> base,
                                                   const std::vector<std::string>& names);

} // namespace win::detail
