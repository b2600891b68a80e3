// The NetWare path forms: SERVER/VOLUME:\DIRECTORY and VOLUME:\DIRECTORY, and the directory
// part split into names. Pure text work, no file system.
#pragma once

#include "platform/win/kernel/no_case.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace netware {

struct NetworkPath {
    std::string server; // empty when the path names no server
    std::string volume;
    std::string directory; // what follows the ':', as given ("\PUBLIC", "", "KEELVANE\NLM")
};

// Splits "SERVER/VOLUME:DIR" or "VOLUME:DIR" at the first '/' and the first ':' after it.
// Nothing when there is no ':', the volume is empty, or the server part is present but empty.
std::optional<NetworkPath> SplitNetworkPath(std::string_view path);

// The names of a directory below a volume's root, '\' and '/' both separating them: "." is
// dropped and ".." takes back the name before it. Nothing when ".." would climb above the root
// or a name holds a NUL or a ':'.
std::optional<std::vector<std::string>> SplitDirectory(std::string_view directory);

// A server name as the bindery holds it: 1 to 47 characters, none of them a blank, a control
// character or one of / \ : * ? , ; [ ] =.
bool IsValidServerName(std::string_view name);

// Server and volume names are compared without regard to ASCII case.
using win::EqualNoCase;

} // namespace netware
