// The Changer Setup dialog's initialisation, its message table, the server change, Help and
// the control colours.
#include "setup/ui/changer_setup_dialog.h"

#include "setup/model/changer_type.h"
#include "setup/model/editor_rules.h"
#include "setup/model/string_ids.h"
#include "setup/ui/control_ids.h"
#include "setup/ui/dialog_common.h"

#include "platform/tbkit/tbkit.h"
#include "platform/win/kernel/module.h"
#include "platform/win/user/help.h"
#include "platform/win/user/message_box.h"

#include <string>
#include <vector>

namespace {

// Sets up the Changer Setup window and routes its messages to their handlers. Initialisation binds
// the controls, starts the editor with no type chosen, then asks the job for servers and selects
// the first one through OnServerChanged, the same path a later choice takes. That handler has the
// job load the server and redraws the dialog from the job's state, while recovery waits in a
// posted message. With no server found, the dialog ends itself during initialisation.
constexpr unsigned changerSetupHelpContext = 3;

} // namespace

using D = ChangerSetupDialog;

// Range entries hand the control id to the handler, which lets the begin and end slots share
// OnSlotChanged. The ids leave room for four rows: begin slots take 1006 to 1009 and end slots
// 1010 to 1013, so a larger driveRowCount would make the ranges overlap.
const win::MessageMap ChangerSetupDialog::messageMap = {
    win::CtlColorEntry<D>(&D::OnCtlColor),
    win::CloseEntry<D>(&D::OnClose),
    win::CommandEntry<D>(win::BN_CLICKED, control_id::close, &D::OnCloseButton),
    win::CommandEntry<D>(win::BN_CLICKED, control_id::add, &D::OnAdd),
    win::CommandEntry<D>(win::BN_CLICKED, control_id::clear, &D::OnClear),
    win::CommandEntry<D>(win::BN_CLICKED, control_id::config, &D::OnConfig),
    win::SysCommandEntry<D>(control_id::restoreCommand, &D::OnRestore),
    win::CommandEntry<D>(win::BN_CLICKED, control_id::help, &D::OnHelp),
    win::CommandEntry<D>(win::CBN_SELCHANGE, control_id::serverList, &D::OnServerChanged),
    win::UserMessageEntry<D>(D::recoverServerMessage, &D::OnRecoverServer),
    win::CommandEntry<D>(win::CBN_SELCHANGE, control_id::typeList, &D::OnTypeChanged),
    win::CommandEntry<D>(win::CBN_SELCHANGE, control_id::changerIdList, &D::OnChangerIdChanged),
    win::CommandEntry<D>(win::EN_CHANGE, control_id::driveCountField, &D::OnDriveCountChanged),
    win::CommandEntry<D>(win::BN_CLICKED, control_id::cleaningCheck, &D::OnCleaningClicked),
    win::CommandRangeEntry<D>(win::CBN_SELCHANGE, control_id::firstDriveIdList,
                              control_id::firstDriveIdList + driveRowCount - 1,
                              &D::OnDriveIdChanged),
    win::CommandRangeEntry<D>(win::EN_CHANGE, control_id::firstBeginSlot,
                              control_id::firstBeginSlot + driveRowCount - 1, &D::OnSlotChanged),
    win::CommandRangeEntry<D>(win::EN_CHANGE, control_id::firstEndSlot,
                              control_id::firstEndSlot + driveRowCount - 1, &D::OnSlotChanged),
};

bool ChangerSetupDialog::OnInitDialog() {
    serverList.Attach(GetDlgItem(control_id::serverList));
    typeList.Attach(GetDlgItem(control_id::typeList));
    cleaningCheck.Attach(GetDlgItem(control_id::cleaningCheck));
    changerIdList.Attach(GetDlgItem(control_id::changerIdList));
    driveCountField = GetDlgItem(control_id::driveCountField);
    // Set before FindServers, since the message boxes below need this window as their owner.
    prompter.SetOwner(GetSafeHwnd());

    scsiList.SubclassDlgItem(control_id::scsiList, this);
    // The rows hold no text of their own; each added item gives DrawItem an itemID to draw, which
    // is the SCSI id.
    for (int id = 0; id < scsiIdCount; ++id)
        scsiList.AddString("");

    // A control's id is the first id plus the row index: index 2 has its begin slot at 1008 and
    // its end slot at 1012.
    for (int row = 0; row < driveRowCount; ++row) {
        driveIdLists[row].Attach(GetDlgItem(control_id::firstDriveIdList + row));
        beginSlotFields[row] = GetDlgItem(control_id::firstBeginSlot + row);
        endSlotFields[row] = GetDlgItem(control_id::firstEndSlot + row);
        groupNameEdits[row].SubclassDlgItem(control_id::firstGroupName + row, this);
        groupNameEdits[row].SetMaxLength(groupNameLength);
        groupNameEdits[row].SetRejectedChars(rejectedGroupNameChars);
    }

    win::AppendSystemMenuItem(GetSafeHwnd(), control_id::restoreCommand,
                              win::LoadString(string_id::restoreMenuItem));

    FillTypeList();
    // Selecting from code sends no CBN_SELCHANGE, so the handler is called by hand, here and for
    // the first server below.
    typeList.SetCurSel(0);
    OnTypeChanged();

    std::vector<std::string> servers;
    const int16_t count = job.FindServers(servers);
    for (const std::string& name : servers)
        serverList.AddString(name);
    if (count > 0) {
        serverList.SetCurSel(0);
        OnServerChanged();
        tbkit::SetupDialog(GetSafeHwnd());
        return true;
    }
    // A workstation file refused has said why in its own message, the only one.
    if (count == 0)
        prompter.Stop(string_id::noBackupServers);
    // Ending the dialog here keeps it from being shown; the result 0 differs from the 1 that a
    // successful Config gives.
    EndDialog(0);
    return false;
}

// The no-type entry must stay at index 0, because IsTypeSelected takes just indexes above 0 for a
// type; the first model name is then index 1.
void ChangerSetupDialog::FillTypeList() {
    typeList.AddString(win::LoadString(string_id::noTypeSpecified));
    for (const std::string& name : ModelNames())
        typeList.AddString(name);
}

void ChangerSetupDialog::OnServerChanged() {
    const int selected = serverList.GetCurSel();
    if (selected == win::CB_ERR) {
        job.ForgetServer();
        return;
    }
    std::string name;
    ComboItemText(serverList, selected, name);
    // Choosing the loaded server again keeps the table as edited instead of reading it anew.
    if (name == State().serverName)
        return;
    // Before the dialog is shown (the first server, chosen by the initialisation), what a run cut
    // off there left waits for it, so that the question comes over the dialog.
    const bool shown = win::IsWindowVisible(GetSafeHwnd());
    job.ChooseServer(name,
                     shown ? ChangerSetup::Recovery::AtChoice : ChangerSetup::Recovery::Later);
    // Posted, not called, so that during initialisation the handler waits for the message loop.
    if (job.RecoveryPending())
        win::PostMessage(GetSafeHwnd(), recoverServerMessage);
    ShowLoadedServer();
}

void ChangerSetupDialog::OnRecoverServer() {
    // A changed load count after the recovery means the table on show is out of date.
    const uint32_t loads = job.Loads();
    job.RecoverChosenServer();
    if (job.Loads() != loads)
        ShowLoadedServer();
}

void ChangerSetupDialog::ShowLoadedServer() {
    // The editor offered ids of the previous table; it starts afresh on this one.
    ResetEditor();
    InvalidateRect(nullptr, true);
    UpdateWindow();
}

void ChangerSetupDialog::OnHelp() {
    win::WinHelp(GetSafeHwnd(), "setup.hlp", win::HELP_CONTEXT, changerSetupHelpContext);
}

win::HBRUSH ChangerSetupDialog::OnCtlColor(win::HDC dc, win::HWND, win::UINT) {
    return LightGreyControlColor(dc);
}
