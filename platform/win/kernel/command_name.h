// The name the program was started by, for the lines it prints: the last part of its argv[0]
// ("changer-setup" through the installed command, "setup" when run from the build).
#pragma once

#include <string>

namespace win {

// "setup" until SetCommandName is given a name.
std::string CommandName();

// Takes the name from argv0 (a path or a name); an empty or null argv0 changes nothing.
void SetCommandName(const char* argv0);

} // namespace win
