// The Config run: the Config button's whole installation on the chosen server. The Changer Setup
// dialog's OnConfig runs it with the command controls disabled; the unattended run and its
// preview run it too.
#pragma once

#include "setup/model/run_outcome.h"

#include <cstdint>

#include <string>

class ConfigLock;
class Prompter;
struct SetupState;

struct ConfigRequest {
    // Show the preview and stop, writing nothing: the outcome is what the run would come to.
    bool previewOnly = false;
    // The preview before question 1052; without it the run asks 1052 right after the checks.
    bool showPreview = true;
};

// The checks on the server (1028, 1029, 1024), the configuration locks (each with its own
// message when it cannot be taken: config_lock.h), held to the end, the recovery of a run cut
// off meanwhile, and the run's plan (config_plan.h), whose refusal is shown. Then the preview
// (Cancel: Declined); when the plan changes nothing, 1116 (and 1090 when the stop script lacks
// the tape server's line) and Unchanged. Otherwise question 1052 (No: Declined), the check that
// the server is still as planned (1150, Refused), the commit (config_transaction.h), and 1038,
// followed by 1090 when the stop script has no tape server line to put the unload line before.
// Without the preview: the checks, 1052, the plan, the commit, 1038.
RunOutcome RunConfig(SetupState& state, Prompter& prompter, const ConfigRequest& request = {});

// The checks every run on the server makes first: a server and its home directory chosen
// (1028, 1029) and its backup server not running (activeMessage), nor that of the server the
// home file leads to, when that is another. 0 to go on; -1 after the check's message.
int16_t CheckServerReady(SetupState& state, Prompter& prompter, uint16_t activeMessage);

// Takes the configuration lock of the chosen server and, when the home file leads to another
// server, of that one too. 0, or -1 after the lock's message (config_lock.h) with neither held.
int16_t TakeConfigLocks(SetupState& state, Prompter& prompter, ConfigLock& serverLock,
                        ConfigLock& homeLock);
