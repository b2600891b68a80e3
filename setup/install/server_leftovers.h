// What runs of this program cut off before their intent record left on a server: temporaries of
// the file layer, a generation's files without its record, a HISTORY folder with nothing in it.
// Nothing names them, so nothing can finish or undo with them; they only take room and look like
// work in progress.
#pragma once

struct SetupState;

// Removes them from the folders a run writes (the home directory's NLM folder, SYS:\SYSTEM,
// HISTORY). Only for a caller that holds the server's configuration locks, with no record
// there: every file of that kind is then a leftover, whichever workstation's run left it.
void RemoveServerLeftovers(const SetupState& state);
