// The commands of the Changer Setup dialog: Add enters the changer the editor describes after
// its checks, Clear removes every changer, Config installs the table on the server.
#include "setup/ui/changer_setup_dialog.h"

#include "setup/ui/busy_cursor.h"
#include "setup/ui/control_ids.h"

#include "platform/netware/client.h"
#include "platform/win/user/message_box.h"
#include "platform/win/user/window.h"

void ChangerSetupDialog::OnAdd() {
    const std::array<DriveRow, driveRowCount> rows = ReadRows();
    for (int row = 0; row < driveRowCount; ++row) {
        job.SetGroupName(row, rows[row].groupName);
        job.SetSlots(row, rows[row].beginSlot, rows[row].endSlot);
    }
    if (job.Add() != 0)
        return;
    scsiList.InvalidateRect(nullptr, true);
    scsiList.UpdateWindow();
    ResetEditor();
}

void ChangerSetupDialog::OnClear() {
    job.Clear();
    scsiList.InvalidateRect(nullptr, true);
    scsiList.UpdateWindow();
    if (IsTypeSelected()) {
        FillChangerIdList();
        FillDriveIdLists();
    }
}

void ChangerSetupDialog::OnConfig() {
    if (IsTypeSelected()) {
        if (!job.ConfirmPendingChanger())
            return;
    } else {
        typeList.SetCurSel(0);
        OnTypeChanged();
    }
    const uint32_t loads = job.Loads();
    const win::HCURSOR previousCursor = ShowBusyCursor();
    SetCommandControlsEnabled(false);
    // The workstation file may ask for the run without its preview, as the original ran.
    ConfigRequest request;
    request.showPreview = netware::ConfigPreviewWanted();
    const RunOutcome outcome = job.Config(request);
    const bool configured = outcome == RunOutcome::Done || outcome == RunOutcome::Unchanged;
    SetCommandControlsEnabled(true);
    RestoreBusyCursor(previousCursor);
    if (configured) {
        EndDialog(1);
        return;
    }
    if (job.Loads() != loads)
        ShowLoadedServer();
}

void ChangerSetupDialog::OnRestore() {
    const uint32_t loads = job.Loads();
    const win::HCURSOR previousCursor = ShowBusyCursor();
    SetCommandControlsEnabled(false);
    job.Restore();
    SetCommandControlsEnabled(true);
    RestoreBusyCursor(previousCursor);
    // The table shown is the one the server now has.
    if (job.Loads() != loads)
        ShowLoadedServer();
}

void ChangerSetupDialog::SetCommandControlsEnabled(bool enabled) {
    for (int id : control_id::commands)
        win::EnableWindow(GetDlgItem(id), enabled);
}
