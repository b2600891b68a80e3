// The Config run: checks, the home phase (configuration backup, configuration written, modules
// copied) and the system phase (stop-script backup and edit), each phase releasing its mapping.
#include "setup/install/config_run.h"

#include "setup/config/backup_copy.h"
#include "setup/config/configuration_writer.h"
#include "setup/config/server_file.h"
#include "setup/config/stop_script.h"
#include "setup/install/change_preview.h"
#include "setup/install/fatal_exit.h"
#include "setup/install/module_copy.h"
#include "setup/model/config_changes.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "setup/server/config_lock.h"
#include "setup/server/drive_mapping.h"
#include "setup/server/server_discovery.h"

namespace {

// Copies the modules that the new configuration names. When the toolkit ends the program in the
// copy, the configuration is put back from its backup first: the server never names a driver
// it does not have. The copy fails in no other way.
int16_t CopyModulesOverConfiguration(SetupState& state, Prompter& prompter) {
    SetAbortCleanup([&state] { CopyWholeFile(state.configBackupPath, state.configPath); });
    CopyModules(state, prompter);
    SetAbortCleanup(nullptr);
    return 0;
}

// Backs up and rewrites the configuration and copies the modules, on the home NLM directory.
// Each failure has shown its message; the mapping is released on every path.
bool RunHomePhase(SetupState& state, Prompter& prompter) {
    if (MapHomeDrive(state) != 0) {
        prompter.Stop(string_id::homePathFailed);
        return false;
    }
    const bool done = BackupConfigFile(state, prompter) == 0 &&
                      WriteNewConfiguration(state, prompter) == 0 &&
                      CopyModulesOverConfiguration(state, prompter) == 0;
    ReleaseTemporaryDrive(state);
    return done;
}

// Backs up and edits the stop script, on SYS:\SYSTEM; edit tells what the edit found.
bool RunSystemPhase(SetupState& state, Prompter& prompter, StopScriptEdit& edit) {
    if (MapSystemDrive(state) != 0) {
        prompter.Stop(string_id::systemPathFailed);
        return false;
    }
    const bool done =
        BackupStopScript(state, prompter) == 0 && UpdateStopScript(state, prompter, &edit) == 0;
    ReleaseTemporaryDrive(state);
    return done;
}

} // namespace

int16_t RunConfig(SetupState& state, Prompter& prompter) {
    ConfigPreview preview;
    if (CheckConfig(state, prompter, &preview) != 0)
        return -1;
    // The server has this configuration already: nothing is written, not even a backup, so
    // that a run repeated across a fleet tells the servers it changed from those it did not.
    if (ChangesNothing(preview)) {
        prompter.Inform(string_id::configUnchanged);
        if (preview.scriptLacksTapeServer)
            prompter.Warn(string_id::addUnloadByHand);
        return 0;
    }
    // Held until the run returns, from before the first change on the server; a killed program
    // holds it no more.
    ConfigLock lock;
    if (lock.Take(state.serverName, prompter) != 0)
        return -1;
    StopScriptEdit edit = StopScriptEdit::AddsUnload;
    if (!RunHomePhase(state, prompter) || !RunSystemPhase(state, prompter, edit))
        return -1;
    prompter.Inform(string_id::setupSucceeded);
    // The configuration and the modules are in place; only the stop script is left to the
    // administrator, who is told so on its own.
    if (edit == StopScriptEdit::NoTapeServer)
        prompter.Warn(string_id::addUnloadByHand);
    return 0;
}

int16_t CheckServerReady(SetupState& state, Prompter& prompter, uint16_t activeMessage) {
    if (state.serverName.empty()) {
        prompter.Stop(string_id::noServerSelected);
        return -1;
    }
    if (state.homePath.empty()) {
        prompter.Stop(string_id::noHomeDirectory);
        return -1;
    }
    if (IsBackupServerActive(state.serverName)) {
        prompter.Stop(activeMessage);
        return -1;
    }
    return 0;
}

namespace {

bool HasChanger(const ScsiDeviceTable& devices) {
    for (const ScsiDevice& entry : devices.entries)
        if (entry.kind == DeviceKind::Changer || entry.kind == DeviceKind::ChangerAndDrive)
            return true;
    return false;
}

} // namespace

int16_t CheckConfig(SetupState& state, Prompter& prompter, ConfigPreview* shown) {
    if (CheckServerReady(state, prompter, string_id::backupServerActive) != 0)
        return -1;
    // Without a changer there is no driver to copy and no unload line to add: the run would
    // install a driver for nothing. Nothing changes on the server.
    if (!HasChanger(state.devices)) {
        prompter.Stop(string_id::noChangers);
        return -1;
    }
    // What the run will write, shown before the question: Cancel stops with nothing changed.
    const ConfigPreview preview = PreviewConfigRun(state);
    if (shown)
        *shown = preview;
    if (!prompter.ShowPreview(preview))
        return -1;
    // Nothing to confirm when nothing would be written.
    if (ChangesNothing(preview))
        return 0;
    if (!prompter.Ask(string_id::confirmConfig))
        return -1;
    return 0;
}

namespace {

// The backup before this run, then the first state the program found: kept once the backup
// it goes with is made, never written again. A backup that fails leaves no first state behind.
bool BackUp(const std::string& path, const std::string& backupPath,
            const std::string& firstBackupPath) {
    return CopyWholeFile(path, backupPath) == 0 &&
           (firstBackupPath.empty() || ServerFileExists(firstBackupPath) ||
            CopyWholeFile(path, firstBackupPath) == 0);
}

} // namespace

int16_t BackupConfigFile(SetupState& state, Prompter& prompter) {
    if (BackUp(state.configPath, state.configBackupPath, state.configFirstBackupPath))
        return 0;
    prompter.Stop(string_id::configBackupFailed);
    return -1;
}

int16_t WriteNewConfiguration(SetupState& state, Prompter& prompter) {
    if (WriteConfiguration(state) == 0)
        return 0;
    prompter.Stop(string_id::configWriteFailed);
    return -1;
}

int16_t BackupStopScript(SetupState& state, Prompter& prompter) {
    if (BackUp(state.stopScriptPath, state.stopScriptBackupPath, state.stopScriptFirstBackupPath))
        return 0;
    prompter.Stop(string_id::stopScriptBackupFailed);
    return -1;
}

int16_t UpdateStopScript(SetupState& state, Prompter& prompter, StopScriptEdit* found) {
    if (InsertChangerUnload(state.stopScriptBackupPath, state.stopScriptPath, found) == 0)
        return 0;
    // The edit may have left part of a script: put the backup back. Nothing more can be done
    // when that fails too; the backup stays for the administrator.
    CopyWholeFile(state.stopScriptBackupPath, state.stopScriptPath);
    prompter.Stop(string_id::stopScriptEditFailed);
    return -1;
}
