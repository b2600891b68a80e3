// The Tape Drive Configuration dialog.
#include "setup/ui/drive_group_dialog.h"

#include "setup/model/editor_rules.h"
#include "setup/model/string_ids.h"
#include "setup/ui/dialog_common.h"

#include "platform/tbkit/tbkit.h"
#include "platform/win/user/help.h"
#include "platform/win/user/message_box.h"

#include <algorithm>

namespace {

// Lets the user tick the SCSI ids of one drive group, leaving the answer in idChecked for the
// caller to read after the run. The caller fills heldIds beforehand; initialisation disables those
// boxes, and each new tick counts them against the limit. OnScsiIdClicked keeps checkedCount equal
// to the number of ticked boxes, and OnOK relies on that count to notice an empty group.
constexpr uint16_t driveGroupTemplate = 2001;
constexpr int groupLabelId = 2001;
constexpr int firstBoxId = 2003;
constexpr int helpId = 2011;
constexpr int16_t mostCheckedIds = 7; // one id stays free for the adapter card
constexpr unsigned driveGroupHelpContext = 2;

} // namespace

using D = DriveGroupDialog;

// The eight boxes have consecutive ids, 2003 to 2010, so one handler serves them and finds the
// SCSI id by subtracting the first.
const win::MessageMap DriveGroupDialog::messageMap = {
    win::CtlColorEntry<D>(&D::OnCtlColor),
    win::CloseEntry<D>(&D::OnClose),
    win::CommandEntry<D>(win::BN_CLICKED, helpId, &D::OnHelp),
    win::CommandRangeEntry<D>(win::BN_CLICKED, firstBoxId, firstBoxId + 7, &D::OnScsiIdClicked),
};

DriveGroupDialog::DriveGroupDialog(std::string groupName, win::HWND parent)
    : win::Dialog(driveGroupTemplate, parent), groupName(std::move(groupName)) {}

DriveGroupDialog::~DriveGroupDialog() = default;

bool DriveGroupDialog::OnInitDialog() {
    SetDlgItemText(groupLabelId, groupName + ".");
    for (int id = 0; id < 8; ++id) {
        if (heldIds[id])
            win::EnableWindow(GetDlgItem(firstBoxId + id), false);
    }
    tbkit::SetupDialog(GetSafeHwnd());
    return true;
}

void DriveGroupDialog::OnScsiIdClicked(int controlId) {
    const int id = controlId - firstBoxId;
    const win::HWND box = GetDlgItem(controlId);
    idChecked[id] = static_cast<int16_t>(win::SendMessage(box, win::BM_GETCHECK));
    if (idChecked[id] != 0) {
        const auto held = static_cast<int16_t>(std::count(heldIds.begin(), heldIds.end(), true));
        // The count does not yet include the box just ticked. With 2 ids held and 4 checked the
        // sum is 6 and the tick stands; with 5 checked it is 7 and the tick is refused.
        if (checkedCount + held >= mostCheckedIds) {
            ShowMessage(win::MB_ICONQUESTION | win::MB_OK, string_id::allIdsUsed);
            // A refused tick is undone in both the array and the box, and the early return leaves
            // the count alone. BM_SETCHECK sends no BN_CLICKED, so the handler is not entered
            // again.
            idChecked[id] = 0;
            win::SendMessage(box, win::BM_SETCHECK, 0);
            return;
        }
        const uint16_t question = AdapterIdQuestion(id);
        // A question id of 0 means this SCSI id needs no confirmation.
        if (question != 0 &&
            ShowMessage(win::MB_ICONQUESTION | win::MB_YESNO, question) == win::IDNO) {
            idChecked[id] = 0;
            win::SendMessage(box, win::BM_SETCHECK, 0);
            return;
        }
    }
    // Reached only by accepted ticks and by cleared boxes, so the count moves by exactly one.
    checkedCount = static_cast<int16_t>(checkedCount + (idChecked[id] != 0 ? 1 : -1));
}

void DriveGroupDialog::OnOK() {
    // The question appears only for an empty group; No keeps the dialog open, and Yes accepts a
    // group without drives.
    if (checkedCount == 0 && ShowMessage(win::MB_ICONQUESTION | win::MB_YESNO,
                                         string_id::emptyGroupQuestion) == win::IDNO)
        return;
    EndDialog(win::IDOK);
}

void DriveGroupDialog::OnCancel() {}

void DriveGroupDialog::OnClose() {
    OnOK();
}

void DriveGroupDialog::OnHelp() {
    win::WinHelp(GetSafeHwnd(), "setup.hlp", win::HELP_CONTEXT, driveGroupHelpContext);
}

win::HBRUSH DriveGroupDialog::OnCtlColor(win::HDC dc, win::HWND, win::UINT) {
    return LightGreyControlColor(dc);
}

int DriveGroupDialog::ShowMessage(win::UINT style, uint16_t textId) {
    return ShowResourceMessage(GetSafeHwnd(), style, textId);
}
