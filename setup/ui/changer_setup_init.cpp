// The Changer Setup dialog's initialisation, its message table, the server change, Help and
// the control colours.
#include "setup/ui/changer_setup_dialog.h"

#include "setup/config/configuration.h"
#include "setup/model/changer_type.h"
#include "setup/server/server_discovery.h"
#include "setup/ui/dialog_common.h"

#include "platform/tbkit/tbkit.h"
#include "platform/win/user/help.h"
#include "platform/win/user/message_box.h"
#include "platform/win/kernel/module.h"

namespace {

constexpr int serverListId = 1001;
constexpr int typeListId = 1002;
constexpr int cleaningCheckId = 1003;
constexpr int changerIdListId = 1004;
constexpr int driveCountFieldId = 1005;
constexpr int firstBeginSlotId = 1006;
constexpr int firstEndSlotId = 1010;
constexpr int firstDriveIdListId = 1014;
constexpr int firstGroupNameId = 1018;
constexpr int addId = 1022;
constexpr int clearId = 1023;
constexpr int scsiListId = 1024;
constexpr int configId = 1025;
constexpr int closeId = 1026;
constexpr int helpId = 1027;

constexpr int16_t groupNameLength = 8;
constexpr const char* rejectedGroupNameChars = " ./*-;";
constexpr unsigned changerSetupHelpContext = 3;

} // namespace

using D = ChangerSetupDialog;

const win::MessageMap ChangerSetupDialog::messageMap = {
    win::CtlColorEntry<D>(&D::OnCtlColor),
    win::CloseEntry<D>(&D::OnClose),
    win::CommandEntry<D>(win::BN_CLICKED, closeId, &D::OnCloseButton),
    win::CommandEntry<D>(win::BN_CLICKED, addId, &D::OnAdd),
    win::CommandEntry<D>(win::BN_CLICKED, clearId, &D::OnClear),
    win::CommandEntry<D>(win::BN_CLICKED, configId, &D::OnConfig),
    win::CommandEntry<D>(win::BN_CLICKED, helpId, &D::OnHelp),
    win::CommandEntry<D>(win::CBN_SELCHANGE, serverListId, &D::OnServerChanged),
    win::CommandEntry<D>(win::CBN_SELCHANGE, typeListId, &D::OnTypeChanged),
    win::CommandEntry<D>(win::CBN_SELCHANGE, changerIdListId, &D::OnChangerIdChanged),
    win::CommandEntry<D>(win::EN_CHANGE, driveCountFieldId, &D::OnDriveCountChanged),
    win::CommandEntry<D>(win::BN_CLICKED, cleaningCheckId, &D::OnCleaningClicked),
    win::CommandRangeEntry<D>(win::CBN_SELCHANGE, firstDriveIdListId,
                              firstDriveIdListId + driveRowCount - 1, &D::OnDriveIdChanged),
    win::CommandRangeEntry<D>(win::EN_CHANGE, firstBeginSlotId,
                              firstBeginSlotId + driveRowCount - 1, &D::OnSlotChanged),
    win::CommandRangeEntry<D>(win::EN_CHANGE, firstEndSlotId, firstEndSlotId + driveRowCount - 1,
                              &D::OnSlotChanged),
};

bool ChangerSetupDialog::OnInitDialog() {
    serverList.Attach(GetDlgItem(serverListId));
    typeList.Attach(GetDlgItem(typeListId));
    cleaningCheck.Attach(GetDlgItem(cleaningCheckId));
    changerIdList.Attach(GetDlgItem(changerIdListId));
    driveCountField = GetDlgItem(driveCountFieldId);

    LoadFileAndKeyNames();
    mappedDrive = 0;
    devices.scsiIdsInUse = 0;

    scsiList.SubclassDlgItem(scsiListId, this);
    for (int id = 0; id < scsiIdCount; ++id)
        scsiList.AddString("");

    for (int row = 0; row < driveRowCount; ++row) {
        driveIdLists[row].Attach(GetDlgItem(firstDriveIdListId + row));
        beginSlotFields[row] = GetDlgItem(firstBeginSlotId + row);
        endSlotFields[row] = GetDlgItem(firstEndSlotId + row);
        groupNameEdits[row].SubclassDlgItem(firstGroupNameId + row, this);
        groupNameEdits[row].SetMaxLength(groupNameLength);
        groupNameEdits[row].SetRejectedChars(rejectedGroupNameChars);
    }

    FillTypeList();
    typeList.SetCurSel(0);
    OnTypeChanged();

    const int16_t count = FindBackupServers(*this);
    if (count > 0) {
        serverList.SetCurSel(0);
        OnServerChanged();
        tbkit::SetupDialog(GetSafeHwnd());
        return true;
    }
    ShowMessage(win::MB_ICONSTOP | win::MB_OK, 1025);
    EndDialog(0);
    return false;
}

void ChangerSetupDialog::LoadFileAndKeyNames() {
    configPath = win::LoadString(1026);
    configBackupPath = win::LoadString(1027);
    stopScriptPath = win::LoadString(1053);
    stopScriptBackupPath = win::LoadString(1054);
    nlmKey = "NLM";
    groupKey = "GROUP";
    scsiIdKey = "SCSIID";
    changerKey = "CHANGER";
    slotsKey = "CSLOTS";
    scsiListKey = "SCSILIST";
    changerTypeKey = "CHANGERTYPE";
    cleanTapeKey = "CLEANTAPE";
}

void ChangerSetupDialog::FillTypeList() {
    typeList.AddString(win::LoadString(1010));
    for (const std::string& name : ModelNames())
        typeList.AddString(name);
}

void ChangerSetupDialog::OnServerChanged() {
    const int selected = serverList.GetCurSel();
    if (selected == win::CB_ERR) {
        serverName.clear();
        homePath.clear();
        return;
    }
    std::string name;
    ComboItemText(serverList, selected, name);
    if (name == serverName)
        return;
    serverName = name;
    homePath = ReadHomeDirectory(serverName).value_or("");
    if (IsBackupServerActive(serverName))
        ShowMessage(win::MB_ICONINFORMATION | win::MB_OK, 1024);
    devices.ResetAll();
    LoadConfiguration(*this);
    devices.NumberGroups();
    devices.NumberChangers();
    // The editor offered ids of the previous server's table; start it afresh on this one.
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
