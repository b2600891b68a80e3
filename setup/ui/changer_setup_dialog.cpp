// The Changer Setup dialog: construction, the Close question, and the answers to the questions
// of the code below it.
#include "setup/ui/changer_setup_dialog.h"

#include "setup/batch/response_record.h"
#include "setup/model/string_ids.h"
#include "setup/ui/copy_progress_dialog.h"
#include "setup/ui/dialog_common.h"
#include "setup/ui/drive_group_dialog.h"
#include "setup/ui/preview_dialog.h"

#include "platform/win/user/message_box.h"

namespace {

constexpr uint16_t changerSetupTemplate = 1001;

} // namespace

ChangerSetupDialog::ChangerSetupDialog(win::HWND parent)
    : win::Dialog(changerSetupTemplate, parent) {
    scsiList.table = &devices;
}

ChangerSetupDialog::~ChangerSetupDialog() = default;

void ChangerSetupDialog::OnOK() {}

void ChangerSetupDialog::OnCancel() {}

void ChangerSetupDialog::OnClose() {
    OnCloseButton();
}

void ChangerSetupDialog::OnCloseButton() {
    if (ShowMessage(win::MB_ICONQUESTION | win::MB_YESNO, string_id::exitQuestion) == win::IDYES)
        EndDialog(win::IDCANCEL);
}

int ChangerSetupDialog::ShowMessage(win::UINT style, uint16_t textId) {
    return ShowMessageWith(style, textId, {});
}

int ChangerSetupDialog::ShowMessageWith(win::UINT style, uint16_t textId,
                                        const std::vector<std::string>& inserts) {
    const int button = ShowResourceMessage(GetSafeHwnd(), style, textId, inserts);
    if (record)
        RecordAnswer(*record, textId, button);
    return button;
}

std::array<int16_t, scsiIdCount>
ChangerSetupDialog::AskDriveIds(const std::string& groupName,
                                const std::array<bool, scsiIdCount>& heldIds) {
    DriveGroupDialog drives(groupName, this);
    drives.heldIds = heldIds;
    drives.DoModal();
    if (record)
        RecordDriveIds(*record, groupName, drives.idChecked);
    return drives.idChecked;
}

bool ChangerSetupDialog::ShowPreview(const ConfigPreview& preview) {
    PreviewDialog dialog(preview, GetSafeHwnd());
    return dialog.DoModal() == win::IDOK;
}

void ChangerSetupDialog::ShowWaitBox() {
    waitBox = std::make_unique<CopyProgressDialog>(GetSafeHwnd());
    // The copy runs without returning to the message loop: paint the box now.
    if (waitBox->Create(GetSafeHwnd())) {
        waitBox->ShowWindow(win::SW_SHOW);
        waitBox->UpdateWindow();
    }
}

void ChangerSetupDialog::HideWaitBox() {
    if (waitBox)
        waitBox->DestroyWindow();
    waitBox.reset();
}

void ChangerSetupDialog::ComboItemText(win::ComboBox& list, int index, std::string& text) {
    const int length = list.GetLBTextLen(index);
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    list.GetLBText(index, text);
}
