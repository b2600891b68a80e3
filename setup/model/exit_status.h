// The program's exit statuses, one place for the shell, the unattended runs and the usage text.
#pragma once

#include <cstddef>

namespace exit_status {

inline constexpr int allDone = 0;       // every server done: configured, unchanged or restored
inline constexpr int someDone = 1;      // some servers done, some refused or stopped
inline constexpr int unusable = 2;      // the command line or the response file cannot be used
inline constexpr int scriptError = 3;   // a UI_SCRIPT did not fit what the program showed
inline constexpr int noneDone = 4;      // no server done: every one refused or stopped
inline constexpr int noDisplay = 5;     // no usable display for a run that needs one
inline constexpr int interrupted = 130; // stopped by SIGINT (128 + 2), after the current server
inline constexpr int terminated = 143;  // stopped by SIGTERM (128 + 15), after the current server
// The class library's failure status, -1: the resource library could not be loaded.
inline constexpr int noResourceLibrary = 255;

// The status of a run over total servers of which done were done.
inline int OfServers(size_t done, size_t total) {
    return done == total ? allDone : done == 0 ? noneDone : someDone;
}

} // namespace exit_status
