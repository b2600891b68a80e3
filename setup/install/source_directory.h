// Where the program was started from.
#pragma once

#include <string>

// The folder that was current at start-up, ANSI, always ending with a backslash: where the
// module copy finds its information file. The application shell records it.
extern std::string sourceDirectory;
