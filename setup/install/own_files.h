// The program's own files on the chosen server, for checking what an intent record names.
#pragma once

#include "setup/install/record_paths.h"

struct SetupState;

// The chosen server's folders and the names the program writes there; the modules are those
// the information file lists.
OwnFiles OwnFilesOf(const SetupState& state);
