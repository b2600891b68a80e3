// The restore: the server put back whole as it was before one of its generations, from the
// files that generation kept, after the preview of what changes. The restore is itself a run
// that leaves a generation (marked as a restore), so it can be undone in turn.
#pragma once

#include "setup/model/run_outcome.h"

#include <cstdint>

class Prompter;
struct SetupState;

struct RestoreRequest {
    // The generation whose state-before comes back; -1: the last Config not undone yet.
    int generation = -1;
    // Show the preview and stop, writing nothing.
    bool previewOnly = false;
};

// Checks a server and home directory chosen (1028, 1029) and the backup server not running
// (1067), takes the configuration locks (config_lock.h) for the whole run, puts right a Config that
// was cut off (the question 1131), and reads the server's generations (1155 when one cannot be
// read). Refuses, with nothing changed: no generation at
// all (1065), nothing left to undo (1153), a generation not kept (1154), a kept file whose
// digest is not the recorded one (1151) or a kept configuration the reader cannot read (1066).
// Then the preview, the other way round; a file changed since the program last wrote it asks
// 1152 (No stops). Before the first write the server must still hold what the preview read
// (1150). A state before without a file the server has now cannot be restored (1068, before the
// preview). The files are then replaced in one transaction (config_transaction.h), what they
// held kept as a restore generation, and 1069 when done. The outcome: Done when restored (with
// previewOnly: when it would be), Refused, Declined (Cancel, No), or the commit's.
RunOutcome RunRestore(SetupState& state, Prompter& prompter, const RestoreRequest& request = {});
