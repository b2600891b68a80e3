// The restore: checks, the backups read and shown, then each file replaced from its backup.
#include "setup/install/restore_run.h"

#include "setup/config/backup_copy.h"
#include "setup/config/server_file.h"
#include "setup/install/change_preview.h"
#include "setup/install/config_recovery.h"
#include "setup/install/config_run.h"
#include "setup/model/config_changes.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "setup/server/config_lock.h"
#include "setup/server/server_drive.h"

#include "platform/win/kernel/profile.h"

#include <string>

namespace {

// The configuration and its backup; 0, or the message that refuses.
uint16_t ReadConfigBackup(SetupState& state, ConfigPreview& preview) {
    if (!ServerFileExists(state.configBackupPath))
        return string_id::noBackupToRestore;
    // The reader's own test of a file: the file object reads it whole, and it is profile text.
    if (ReadWholeFile(state.configBackupPath, preview.configAfter) != 0 ||
        !win::ListPrivateProfile(state.configBackupPath))
        return string_id::backupUnreadable;
    // A configuration that is gone or unreadable now is replaced all the same.
    if (ReadWholeFile(state.configPath, preview.configBefore) != 0)
        preview.configBefore.clear();
    preview.configKnown = true;
    preview.writes.push_back({preview.configName, ServerFileExists(state.configPath)});
    return 0;
}

// The stop script and its backup; a script without a backup stays as it is.
uint16_t ReadScriptBackup(SetupState& state, ConfigPreview& preview, bool& hasBackup) {
    hasBackup = ServerFileExists(state.stopScriptBackupPath);
    if (ReadWholeFile(state.stopScriptPath, preview.scriptBefore) != 0)
        preview.scriptBefore.clear();
    if (!hasBackup) {
        preview.scriptAfter = preview.scriptBefore;
    } else if (ReadWholeFile(state.stopScriptBackupPath, preview.scriptAfter) != 0) {
        return string_id::backupUnreadable;
    } else {
        preview.writes.push_back({preview.scriptName, ServerFileExists(state.stopScriptPath)});
    }
    preview.scriptKnown = true;
    return 0;
}

// Reads both backups into the preview, each on its mapped folder; 0, or the message shown.
uint16_t ReadBackups(SetupState& state, ConfigPreview& preview, bool& scriptHasBackup) {
    {
        const ServerDrive home(state, ServerDrive::Folder::Home);
        if (!home.Mapped())
            return string_id::homePathFailed;
        if (const uint16_t config = ReadConfigBackup(state, preview))
            return config;
    }
    const ServerDrive system(state, ServerDrive::Folder::System);
    if (!system.Mapped())
        return string_id::systemPathFailed;
    return ReadScriptBackup(state, preview, scriptHasBackup);
}

// Replaces the files from their backups; 0, or the message shown.
uint16_t PutBackups(SetupState& state, bool scriptHasBackup) {
    {
        const ServerDrive home(state, ServerDrive::Folder::Home);
        if (!home.Mapped())
            return string_id::homePathFailed;
        if (CopyWholeFile(state.configBackupPath, state.configPath) != 0)
            return string_id::restoreFailed;
    }
    if (!scriptHasBackup)
        return 0;
    const ServerDrive system(state, ServerDrive::Folder::System);
    if (!system.Mapped())
        return string_id::systemPathFailed;
    return CopyWholeFile(state.stopScriptBackupPath, state.stopScriptPath) == 0
               ? 0
               : string_id::restoreFailed;
}

} // namespace

int16_t RunRestore(SetupState& state, Prompter& prompter) {
    if (CheckServerReady(state, prompter, string_id::restoreWhileActive) != 0)
        return -1;
    // The same locks as Config: a restore never meets a Config half-way on the server, and a
    // Config cut off is put right before its backups are trusted.
    ConfigLock serverLock, homeLock;
    if (TakeConfigLocks(state, prompter, serverLock, homeLock) != 0 ||
        RecoverUnfinishedConfig(state, prompter, RecoveryRule::Ask, LockHeld::Yes) != 0)
        return -1;
    ConfigPreview preview;
    preview.restore = true;
    preview.configName =
        OnServer(ServerFolderName(state, ServerDrive::Folder::Home), state.configPath);
    preview.scriptName =
        OnServer(ServerFolderName(state, ServerDrive::Folder::System), state.stopScriptPath);
    bool scriptHasBackup = false;
    if (const uint16_t refused = ReadBackups(state, preview, scriptHasBackup); refused != 0) {
        prompter.Stop(refused);
        return -1;
    }
    if (!prompter.ShowPreview(preview))
        return -1;
    if (const uint16_t failed = PutBackups(state, scriptHasBackup); failed != 0) {
        prompter.Stop(failed);
        return -1;
    }
    prompter.Inform(string_id::restoreSucceeded);
    return 0;
}
