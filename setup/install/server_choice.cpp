// Choosing the server to work on.
#include "setup/install/server_choice.h"

#include "setup/config/configuration.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "setup/server/server_discovery.h"

void ChooseServer(SetupState& state, Prompter& prompter, const std::string& name) {
    state.serverName = name;
    state.homePath = ReadHomeDirectory(name).value_or("");
    if (IsBackupServerActive(name))
        prompter.Inform(string_id::backupServerActive);
    state.devices.ResetAll();
    LoadConfiguration(state, prompter);
    state.devices.NumberGroups();
    state.devices.NumberChangers();
}
