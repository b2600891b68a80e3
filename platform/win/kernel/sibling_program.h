// Another program installed in the same folder as this one, which this process becomes.
#pragma once

namespace win {

// Replaces this process with the program called name in this program's own folder, with argv as
// its arguments (argv[0] as given, so that it names itself by the command it was started as) and
// the same environment. Returns only when it cannot be started, after a line on standard error
// naming it and why, with the status to end with (1).
int BecomeSiblingProgram(const char* name, char** argv);

} // namespace win
