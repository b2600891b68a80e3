// Choosing the server to work on.
#include "setup/install/server_choice.h"

#include "setup/config/configuration_reader.h"
#include "setup/install/config_recovery.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "setup/server/server_discovery.h"

void ChooseServer(SetupState& state, Prompter& prompter, const std::string& name,
                  RecoveryRule rule) {
    state.serverName = name;
    state.homePath = ReadHomeDirectory(name).value_or("");
    if (IsBackupServerActive(name))
        prompter.Inform(string_id::backupServerActive);
    // Before anything is read: the table shows the server whole, or as a record left alone
    // leaves it (then Config refuses until it is put right).
    state.cutOffRunUndone = false;
    RecoverUnfinishedConfig(state, prompter, rule);
    state.devices.ResetAll();
    LoadConfiguration(state, prompter);
    state.devices.NumberGroups();
    state.devices.NumberChangers();
}

void ChooseServer(SetupState& state, Prompter& prompter, const std::string& name) {
    ChooseServer(state, prompter, name, RecoveryRule::Ask);
}
