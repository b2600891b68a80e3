// The names a path of the server form comes to as the path resolver takes it, before anything on
// the host is looked at: for comparing a path from outside with one the program makes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

struct ServerPathNames {
    std::string server;
    std::string volume;
    std::vector<std::string> names; // from the volume's root; no ".", "..", or empty name
};

// "SERVER/VOLUME:\DIR\NAME" taken apart as ResolvePath takes it: '\' and '/' both separate
// names, "." is dropped and ".." takes back a name. Nothing when the path is not of that form
// (a drive letter, an embedded NUL, a second ':') or a ".." climbs above the volume.
std::optional<ServerPathNames> NamesOfServerPath(std::string_view path);

// Whether two paths of the server form name the same file, compared as the resolver matches
// names (without regard to ASCII case); false when either is not of that form.
bool SameServerPath(std::string_view a, std::string_view b);

} // namespace win
