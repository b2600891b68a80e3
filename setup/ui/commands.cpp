// The commands of the Changer Setup dialog: Add enters the changer the editor describes after
// its checks, Clear removes every changer, Config installs the table on the server.
#include "setup/ui/changer_setup_dialog.h"

#include "setup/install/config_run.h"
#include "setup/install/module_copy.h"
#include "setup/install/restore_run.h"
#include "setup/job/response_record.h"
#include "setup/model/changer_entry.h"
#include "setup/model/string_ids.h"
#include "setup/ui/control_ids.h"

#include "platform/win/user/message_box.h"
#include "platform/win/user/window.h"

void ChangerSetupDialog::OnAdd() {
    ReadRows();
    if (const uint16_t refusal = AddRefusal(*this)) {
        Stop(refusal);
        return;
    }
    if (record)
        RecordChanger(*record, *this);
    EnterChanger(*this);
    scsiList.InvalidateRect(nullptr, true);
    scsiList.UpdateWindow();
    ResetEditor();
}

void ChangerSetupDialog::OnClear() {
    devices.RemoveChangers();
    if (record)
        RecordClear(*record);
    scsiList.InvalidateRect(nullptr, true);
    scsiList.UpdateWindow();
    if (IsTypeSelected()) {
        FillChangerIdList();
        FillDriveIdLists();
    }
}

void ChangerSetupDialog::OnConfig() {
    if (IsTypeSelected()) {
        if (!Ask(string_id::pendingChanger))
            return;
    } else {
        typeList.SetCurSel(0);
        OnTypeChanged();
    }
    const win::HCURSOR previousCursor = ShowBusyCursor();
    SetCommandControlsEnabled(false);
    if (RunConfig(*this, *this) == 0)
        EndDialog(1);
    SetCommandControlsEnabled(true);
    RestoreBusyCursor(previousCursor);
}

void ChangerSetupDialog::OnRestore() {
    const win::HCURSOR previousCursor = ShowBusyCursor();
    SetCommandControlsEnabled(false);
    const bool restored = RunRestore(*this, *this) == 0;
    SetCommandControlsEnabled(true);
    RestoreBusyCursor(previousCursor);
    // The table shown is the one the server now has.
    if (restored)
        OnServerChanged();
}

void ChangerSetupDialog::SetCommandControlsEnabled(bool enabled) {
    for (int id : control_id::commands)
        win::EnableWindow(GetDlgItem(id), enabled);
}
