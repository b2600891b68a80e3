// The program's own files on the chosen server, for checking what an intent record names.
#pragma once

#include "setup/install/record_paths.h"

struct SetupState;

// The chosen server's folders and the names the program writes there; the modules are those
// the information file lists.
OwnFiles OwnFilesOf(const SetupState& state);

// True when nothing the recovery may copy into a file the server loads (the file's temporary,
// where its old bytes are kept, that backup's own temporary) may be changed by someone who may
// not change that file, as ssh's StrictModes judges a configuration.
bool RecordSourcesSafe(const IntentRecord& record);
