// The runs that show no window (an unattended run, a restore, the read-only view, the usage text, a
// command line that cannot be used), which the program makes without loading the window system, and
// the start of the setup frame they share with the dialog.
#pragma once

#include "setup/shell/command_line.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A command line that cannot be used: why, on standard error, and for a caller that asked for
// JSON, one object on standard output too. Returns the status of such a command line.
int RefuseCommandLine(const std::vector<std::string>& words, const std::string& error);

// --help and /? print the usage text (of the program started as command) and end with 0; a
// command line that cannot be used is refused with 2. Both before anything starts: no display
// looked for, no library loaded, no server read. nullopt for every other command line.
std::optional<int> AnswerBeforeStart(const std::vector<std::string>& words,
                                     const std::string& command);

// Whether the mode shows windows: the dialog, and the dialog recording a response file.
bool ShowsWindows(const RunMode& mode);

// Runs a mode that shows no window, once the resource library is loaded and the setup frame
// started, from the command line's words; its exit status. A response file in no folder of a
// local drive is refused with 2.
int RunWindowless(RunMode mode, const std::vector<std::string>& words);

// The whole of a run that shows no window, after the network client has started: the resource
// library loaded, the setup frame started, the mode run, everything released. words are the
// host's arguments after the program's name.
int RunProgramWithoutWindow(const std::vector<std::string>& words);

// Initialises the setup toolkit's frame and install libraries and records sourceDirectory.
// Returns the frame initialisation's value; on a failure of either it terminates the toolkit
// and ends the program with failureStatus: 0 silently, as the dialog's start does; any other
// status after a line on standard error.
int16_t InitSetupFrame(const std::string& commandLine, int failureStatus = 0);
