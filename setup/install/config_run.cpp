// The Config run: checks, the home phase (configuration backup, configuration written, modules
// copied) and the system phase (stop-script backup and edit), each phase releasing its mapping.
#include "setup/install/config_run.h"

#include "setup/config/configuration.h"
#include "setup/config/server_files.h"
#include "setup/install/module_copy.h"
#include "setup/server/drive_mapping.h"
#include "setup/server/server_discovery.h"
#include "setup/ui/changer_setup_dialog.h"

#include "platform/win/user/message_box.h"
#include "platform/win/user/window.h"

#include <array>

namespace {

constexpr std::array<int, 7> commandControlIds = {1001, 1002, 1022, 1023, 1025, 1026, 1027};

constexpr win::UINT stopBox = win::MB_ICONSTOP | win::MB_OK;
constexpr win::UINT questionBox = win::MB_ICONQUESTION | win::MB_YESNO;

constexpr uint16_t noServerMessage = 1028;
constexpr uint16_t noHomeMessage = 1029;
constexpr uint16_t activeMessage = 1024;
constexpr uint16_t confirmMessage = 1052;
constexpr uint16_t homePathMessage = 1030;
constexpr uint16_t configBackupMessage = 1031;
constexpr uint16_t pendingChangerMessage = 1049;
constexpr uint16_t systemPathMessage = 1055;
constexpr uint16_t stopScriptBackupMessage = 1056;
constexpr uint16_t stopScriptEditMessage = 1057;
constexpr uint16_t succeededMessage = 1038;

// Backs up and rewrites the configuration and copies the modules, on the home NLM directory.
// Each failure has shown its message; the mapping is released on every path.
bool RunHomePhase(ChangerSetupDialog& dialog) {
    if (MapHomeDrive(dialog) != 0) {
        dialog.ShowMessage(stopBox, homePathMessage);
        return false;
    }
    const bool done = BackupConfigFile(dialog) == 0 && WriteConfiguration(dialog) == 0 &&
                      CopyModules(dialog) != 0;
    ReleaseTemporaryDrive(dialog);
    return done;
}

// Backs up and edits the stop script, on SYS:\SYSTEM.
bool RunSystemPhase(ChangerSetupDialog& dialog) {
    if (MapSystemDrive(dialog) != 0) {
        dialog.ShowMessage(stopBox, systemPathMessage);
        return false;
    }
    const bool done = BackupStopScript(dialog) == 0 && UpdateStopScript(dialog) == 0;
    ReleaseTemporaryDrive(dialog);
    return done;
}

// From the checks on the server to the success message; false when a step failed.
bool RunInstallation(ChangerSetupDialog& dialog) {
    if (dialog.serverName.empty()) {
        dialog.ShowMessage(stopBox, noServerMessage);
        return false;
    }
    if (dialog.homePath.empty()) {
        dialog.ShowMessage(stopBox, noHomeMessage);
        return false;
    }
    if (IsBackupServerActive(dialog.serverName)) {
        dialog.ShowMessage(stopBox, activeMessage);
        return false;
    }
    if (dialog.ShowMessage(questionBox, confirmMessage) == win::IDNO)
        return false;
    if (!RunHomePhase(dialog) || !RunSystemPhase(dialog))
        return false;
    dialog.ShowMessage(win::MB_ICONINFORMATION | win::MB_OK, succeededMessage);
    dialog.EndDialog(1);
    return true;
}

} // namespace

void SetCommandControlsEnabled(ChangerSetupDialog& dialog, bool enabled) {
    for (int id : commandControlIds)
        win::EnableWindow(dialog.GetDlgItem(id), enabled);
}

int16_t BackupConfigFile(ChangerSetupDialog& dialog) {
    if (CopyWholeFile(dialog.configPath, dialog.configBackupPath) == 0)
        return 0;
    dialog.ShowMessage(stopBox, configBackupMessage);
    return -1;
}

int16_t BackupStopScript(ChangerSetupDialog& dialog) {
    if (CopyWholeFile(dialog.stopScriptPath, dialog.stopScriptBackupPath) == 0)
        return 0;
    dialog.ShowMessage(stopBox, stopScriptBackupMessage);
    return -1;
}

int16_t UpdateStopScript(ChangerSetupDialog& dialog) {
    if (InsertChangerUnload(dialog.stopScriptBackupPath, dialog.stopScriptPath) == 0)
        return 0;
    // The edit may have left part of a script: put the backup back. Nothing more can be done
    // when that fails too; the backup stays for the administrator.
    CopyWholeFile(dialog.stopScriptBackupPath, dialog.stopScriptPath);
    dialog.ShowMessage(stopBox, stopScriptEditMessage);
    return -1;
}

void ChangerSetupDialog::OnConfig() {
    if (IsTypeSelected()) {
        if (ShowMessage(questionBox, pendingChangerMessage) == win::IDNO)
            return;
    } else {
        typeList.SetCurSel(0);
        OnTypeChanged();
    }
    const win::HCURSOR previousCursor = ShowBusyCursor();
    SetCommandControlsEnabled(*this, false);
    RunInstallation(*this);
    SetCommandControlsEnabled(*this, true);
    RestoreBusyCursor(previousCursor);
}
