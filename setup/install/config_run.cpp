// The Config run: checks, the home phase (configuration backup, configuration, modules) and the
// system phase (stop-script backup and edit), each phase releasing its mapping, queue their
// files in one transaction, which then writes them all.
#include "setup/install/config_run.h"

#include "setup/config/backup_copy.h"
#include "setup/config/configuration_writer.h"
#include "setup/config/server_file.h"
#include "setup/config/stop_script.h"
#include "setup/install/change_preview.h"
#include "setup/install/config_recovery.h"
#include "setup/install/config_transaction.h"
#include "setup/install/fatal_exit.h"
#include "setup/install/generation_store.h"
#include "setup/install/module_copy.h"
#include "setup/install/preview_snapshot.h"
#include "setup/model/config_changes.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "setup/server/config_lock.h"
#include "setup/server/drive_mapping.h"
#include "setup/server/server_discovery.h"
#include "setup/server/server_drive.h"

#include "platform/setupkit/install.h"
#include "platform/win/kernel/digest.h"
#include "platform/win/kernel/no_case.h"

#include <algorithm>
#include <functional>

namespace {

// The modules of the copy list, queued in the transaction after the configuration's files: the
// old bytes of a module replaced are kept beside it until the run is done. Every toolkit
// failure ends the program before anything is written.
void QueueModuleCopy(SetupState& state, ConfigTransaction& transaction) {
    QueueModules(state);
    std::vector<setupkit::CopyListFile> files;
    if (setupkit::GrcReadCopyListFiles(files) > 0)
        AbortSetup();
    ClearCopyList();
    for (const setupkit::CopyListFile& file : files)
        if (!transaction.AddInstalled(
                file.destination,
                OnServer(ServerFolderName(state, ServerDrive::Folder::Home), file.destination),
                file.replaced, file.content, "", 0))
            AbortSetup();
}

// Queues the configuration's backups, the new configuration and the modules, on the home NLM
// directory. Each failure has shown its message; the mapping is released on every path.
bool RunHomePhase(SetupState& state, Prompter& prompter, ConfigTransaction& transaction,
                  const ConfigPreview& shown) {
    if (MapHomeDrive(state) != 0) {
        prompter.Stop(string_id::homePathFailed);
        return false;
    }
    std::string before;
    const bool done = BackupConfigFile(state, prompter, transaction, before) == 0 &&
                      WriteNewConfiguration(state, prompter, transaction, before, shown) == 0;
    if (done)
        QueueModuleCopy(state, transaction);
    ReleaseTemporaryDrive(state);
    return done;
}

// Queues the stop script's backups and its edit, on SYS:\SYSTEM; edit tells what the edit
// found.
bool RunSystemPhase(SetupState& state, Prompter& prompter, ConfigTransaction& transaction,
                    StopScriptEdit& edit) {
    if (MapSystemDrive(state) != 0) {
        prompter.Stop(string_id::systemPathFailed);
        return false;
    }
    std::string before;
    const bool done = BackupStopScript(state, prompter, transaction, before) == 0 &&
                      UpdateStopScript(state, prompter, transaction, before, edit) == 0;
    ReleaseTemporaryDrive(state);
    return done;
}

// The server that holds the backup server's home directory (homePath's server part): another
// server than the chosen one when the home file names one.
std::string HomeServer(const SetupState& state) {
    const size_t slash = state.homePath.find('/');
    return slash == std::string::npos ? state.serverName : state.homePath.substr(0, slash);
}

bool HasChanger(const ScsiDeviceTable& devices) {
    for (const ScsiDevice& entry : devices.entries)
        if (entry.kind == DeviceKind::Changer || entry.kind == DeviceKind::ChangerAndDrive)
            return true;
    return false;
}

} // namespace

int16_t TakeConfigLocks(SetupState& state, Prompter& prompter, ConfigLock& serverLock,
                        ConfigLock& homeLock) {
    const std::string home = HomeServer(state);
    if (serverLock.Take(state.serverName, prompter) != 0)
        return -1;
    if (!win::EqualNoCase(home, state.serverName) && homeLock.Take(home, prompter) != 0) {
        serverLock.Release();
        return -1;
    }
    return 0;
}

int16_t RunConfig(SetupState& state, Prompter& prompter) {
    if (CheckServerReady(state, prompter, string_id::backupServerActive) != 0)
        return -1;
    if (!HasChanger(state.devices)) {
        prompter.Stop(string_id::noChangers);
        return -1;
    }
    // Held until the run returns, from before the preview reads the server: no other run of
    // this program changes it while the administrator reads; a killed program holds them no
    // more.
    ConfigLock serverLock, homeLock;
    if (TakeConfigLocks(state, prompter, serverLock, homeLock) != 0)
        return -1;
    // A run cut off since the server was chosen is put right before this one begins.
    if (RecoverUnfinishedConfig(state, prompter, RecoveryRule::Ask, LockHeld::Yes) != 0)
        return -1;
    // What the run will write, shown before the question: Cancel stops with nothing changed.
    const ConfigPreview preview = PreviewConfigRun(state);
    const PreviewSnapshot previewed = SnapshotPreview(state, preview);
    if (!prompter.ShowPreview(preview))
        return -1;
    // The server has this configuration already: nothing is written, not even a backup, so
    // that a run repeated across a fleet tells the servers it changed from those it did not.
    if (ChangesNothing(preview)) {
        prompter.Inform(string_id::configUnchanged);
        if (preview.scriptLacksTapeServer)
            prompter.Warn(string_id::addUnloadByHand);
        return 0;
    }
    if (!prompter.Ask(string_id::confirmConfig))
        return -1;
    // A program that ignores the lock may have changed a file while the preview was read.
    if (!ServerStillAsPreviewed(previewed)) {
        prompter.Stop(string_id::serverChangedUnderPreview);
        return -1;
    }
    ConfigTransaction transaction(state);
    // A toolkit failure ends the program: nothing is in place by then, and the temporaries go.
    SetAbortCleanup([&transaction] { transaction.Abandon(); });
    // A run that changes the configuration or the stop script leaves a generation: the files as
    // they are now kept in the same transaction, each queued just before the run's own backup
    // of it, so that a disk that cannot take it stops the run with the backup's message.
    const bool changes = preview.configKnown && preview.scriptKnown &&
                         (preview.configBefore != preview.configAfter ||
                          preview.scriptBefore != preview.scriptAfter);
    GenerationRecord generation(state, Generation::Kind::Config, 0);
    auto keep = [&](const std::function<bool()>& queue, uint16_t failMessage) {
        if (!changes || queue())
            return true;
        prompter.Stop(failMessage);
        return false;
    };
    StopScriptEdit edit = StopScriptEdit::AddsUnload;
    const bool done =
        keep(
            [&] {
                return generation.KeepConfig(transaction, ReadFileNow(ConfigOnServer(state)),
                                             string_id::configBackupFailed);
            },
            string_id::configBackupFailed) &&
        RunHomePhase(state, prompter, transaction, preview) &&
        keep(
            [&] {
                return generation.KeepScript(transaction, ReadFileNow(ScriptOnServer(state)),
                                             string_id::stopScriptBackupFailed);
            },
            string_id::stopScriptBackupFailed) &&
        RunSystemPhase(state, prompter, transaction, edit) &&
        keep(
            [&] {
                return generation.QueueRecord(transaction, win::Sha256Hex(preview.configAfter),
                                              win::Sha256Hex(preview.scriptAfter));
            },
            string_id::recordWriteFailed) &&
        transaction.Commit(state, prompter) == 0;
    SetAbortCleanup(nullptr);
    if (!done)
        return -1;
    if (changes)
        generation.Finish();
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
    // Every server the run writes to: the home file may lead to another one.
    const std::string home = HomeServer(state);
    if (IsBackupServerActive(state.serverName) ||
        (!win::EqualNoCase(home, state.serverName) && IsBackupServerActive(home))) {
        prompter.Stop(activeMessage);
        return -1;
    }
    return 0;
}

int16_t CheckConfig(SetupState& state, Prompter& prompter, ConfigPreview& shown) {
    if (CheckServerReady(state, prompter, string_id::backupServerActive) != 0)
        return -1;
    // Without a changer there is no driver to copy and no unload line to add: the run would
    // install a driver for nothing. Nothing changes on the server.
    if (!HasChanger(state.devices)) {
        prompter.Stop(string_id::noChangers);
        return -1;
    }
    // What the run will write, shown before the question: Cancel stops with nothing changed.
    shown = PreviewConfigRun(state);
    if (!prompter.ShowPreview(shown))
        return -1;
    // Nothing to confirm when nothing would be written.
    if (ChangesNothing(shown))
        return 0;
    if (!prompter.Ask(string_id::confirmConfig))
        return -1;
    return 0;
}

namespace {

// The backups of original's bytes: the backup of the state before this run, then the first
// state the program found, made once and never written again; each takes original's owner and
// mode.
bool QueueBackups(ConfigTransaction& transaction, const std::string& folder,
                  const std::string& original, const std::string& backupPath,
                  const std::string& firstBackupPath, const std::string& bytes,
                  uint16_t failMessage) {
    return transaction.AddBackup(backupPath, OnServer(folder, backupPath), bytes, failMessage,
                                 original) &&
           (firstBackupPath.empty() || ServerFileExists(firstBackupPath) ||
            transaction.AddBackup(firstBackupPath, OnServer(folder, firstBackupPath), bytes,
                                  failMessage, original));
}

} // namespace

int16_t BackupConfigFile(SetupState& state, Prompter& prompter, ConfigTransaction& transaction,
                         std::string& before) {
    if (ReadWholeFile(state.configPath, before) == 0 &&
        QueueBackups(transaction, ServerFolderName(state, ServerDrive::Folder::Home),
                     state.configPath, state.configBackupPath, state.configFirstBackupPath, before,
                     string_id::configBackupFailed))
        return 0;
    prompter.Stop(string_id::configBackupFailed);
    return -1;
}

int16_t WriteNewConfiguration(SetupState& state, Prompter& prompter, ConfigTransaction& transaction,
                              const std::string& before, const ConfigPreview& shown) {
    // The text the preview showed, while the file is as the preview found it: what was shown is
    // what is written.
    std::string now, after;
    const bool asShown = shown.configKnown && shown.configBefore == before;
    if (asShown)
        after = shown.configAfter;
    if ((asShown || (PreviewConfiguration(state, now, after) == 0 && now == before)) &&
        transaction.AddInstalled(
            state.configPath,
            OnServer(ServerFolderName(state, ServerDrive::Folder::Home), state.configPath), before,
            after,
            OnServer(ServerFolderName(state, ServerDrive::Folder::Home), state.configBackupPath),
            string_id::configWriteFailed, ConfigTransaction::Placed::Last))
        return 0;
    prompter.Stop(string_id::configWriteFailed);
    return -1;
}

int16_t BackupStopScript(SetupState& state, Prompter& prompter, ConfigTransaction& transaction,
                         std::string& before) {
    if (ReadWholeFile(state.stopScriptPath, before) == 0 &&
        QueueBackups(transaction, ServerFolderName(state, ServerDrive::Folder::System),
                     state.stopScriptPath, state.stopScriptBackupPath,
                     state.stopScriptFirstBackupPath, before, string_id::stopScriptBackupFailed))
        return 0;
    prompter.Stop(string_id::stopScriptBackupFailed);
    return -1;
}

int16_t UpdateStopScript(SetupState& state, Prompter& prompter, ConfigTransaction& transaction,
                         const std::string& before, StopScriptEdit& found) {
    std::string now, after;
    if (PreviewChangerUnload(state.stopScriptPath, now, after, found) == 0 && now == before &&
        transaction.AddInstalled(
            state.stopScriptPath,
            OnServer(ServerFolderName(state, ServerDrive::Folder::System), state.stopScriptPath),
            before, after,
            OnServer(ServerFolderName(state, ServerDrive::Folder::System),
                     state.stopScriptBackupPath),
            string_id::stopScriptEditFailed))
        return 0;
    prompter.Stop(string_id::stopScriptEditFailed);
    return -1;
}
