// A change made on the server since the program last wrote its files, on its own: what the
// last finished generation left, as kept in the store, against what is there now.
#pragma once

#include "setup/install/generation_store.h"
#include "setup/model/config_changes.h"

#include <vector>

// For the configuration and the stop script, each whose digest is not the one last left: the
// text last left against the one now. A file whose last text is not kept, or not as recorded,
// or could be changed by someone who may not change the file (a store from before Configs kept
// what they wrote, a generation pruned) is left out.
std::vector<PreviewFile> HandEdits(const SetupState& state, const Generation& last,
                                   const FileNow& configNow, const FileNow& scriptNow);
