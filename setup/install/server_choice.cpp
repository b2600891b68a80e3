// Choosing the server to work on.
#include "setup/install/server_choice.h"

#include "setup/config/configuration_reader.h"
#include "setup/install/config_recovery.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "setup/server/server_discovery.h"

void SelectServer(SetupState& state, Prompter& prompter, const std::string& name) {
    state.serverName = name;
    state.homePath = ReadHomeDirectory(name).value_or("");
    state.cutOffRunUndone = false;
    if (IsBackupServerActive(name))
        prompter.Inform(string_id::backupServerActive);
}

void LoadServerTable(SetupState& state, Prompter& prompter) {
    state.devices.ResetAll();
    LoadConfiguration(state, prompter);
    state.devices.NumberGroups();
    state.devices.NumberChangers();
}

int16_t ChooseServer(SetupState& state, Prompter& prompter, const std::string& name,
                     RecoveryRule rule) {
    SelectServer(state, prompter, name);
    // Before anything is read: the table shows the server whole, or as a record left alone
    // leaves it (then Config refuses until it is put right).
    const int16_t recovered = RecoverUnfinishedConfig(state, prompter, rule);
    LoadServerTable(state, prompter);
    return recovered;
}

int16_t ChooseServer(SetupState& state, Prompter& prompter, const std::string& name) {
    return ChooseServer(state, prompter, name, RecoveryRule::Ask);
}
