// The job's questions as windows.
#include "setup/ui/dialog_prompter.h"

#include "setup/ui/copy_progress_dialog.h"
#include "setup/ui/dialog_common.h"
#include "setup/ui/drive_group_dialog.h"
#include "setup/ui/preview_dialog.h"

#include "platform/win/user/gauge.h"
#include "platform/win/user/message_box.h"

// Turns the job's calls into windows over the owner. The short forms pass an empty insert list to
// their With forms, which differ in icon and buttons and share ShowResourceMessage. Questions and
// the two dialogs are modal, so the job waits for the answer, while the wait box is modeless and
// lives in waitBox from ShowWaitBox to HideWaitBox.
DialogPrompter::DialogPrompter(win::HWND owner) : owner(owner) {}

DialogPrompter::~DialogPrompter() = default;

void DialogPrompter::Stop(uint16_t textId) {
    StopWith(textId, {});
}

void DialogPrompter::StopWith(uint16_t textId, const std::vector<std::string>& inserts) {
    ShowResourceMessage(owner, win::MB_ICONSTOP | win::MB_OK, textId, inserts);
}

void DialogPrompter::Inform(uint16_t textId) {
    InformWith(textId, {});
}

void DialogPrompter::Warn(uint16_t textId) {
    WarnWith(textId, {});
}

bool DialogPrompter::Ask(uint16_t textId) {
    return AskWith(textId, {});
}

void DialogPrompter::InformWith(uint16_t textId, const std::vector<std::string>& inserts) {
    ShowResourceMessage(owner, win::MB_ICONINFORMATION | win::MB_OK, textId, inserts);
}

void DialogPrompter::WarnWith(uint16_t textId, const std::vector<std::string>& inserts) {
    ShowResourceMessage(owner, win::MB_ICONEXCLAMATION | win::MB_OK, textId, inserts);
}

bool DialogPrompter::AskWith(uint16_t textId, const std::vector<std::string>& inserts) {
    return ShowResourceMessage(owner, win::MB_ICONQUESTION | win::MB_YESNO, textId, inserts) ==
           win::IDYES;
}

std::array<int16_t, scsiIdCount>
DialogPrompter::AskDriveIds(const std::string& groupName,
                            const std::array<bool, scsiIdCount>& heldIds) {
    DriveGroupDialog drives(groupName, owner);
    // Must be set before DoModal, as the held ids' boxes are disabled from it; the answer is read
    // from the dialog object, which outlives its window.
    drives.heldIds = heldIds;
    drives.DoModal();
    return drives.idChecked;
}

bool DialogPrompter::ShowPreview(const ConfigPreview& preview) {
    PreviewDialog dialog(preview, owner);
    return dialog.DoModal() == win::IDOK;
}

void DialogPrompter::ShowWaitBox() {
    waitBox = std::make_unique<CopyProgressDialog>(owner);
    // The copy runs without returning to the message loop: paint the box now.
    if (waitBox->Create(owner)) {
        waitBox->ShowWindow(win::SW_SHOW);
        waitBox->UpdateWindow();
    }
}

// Without a wait box, before ShowWaitBox or after HideWaitBox, progress is ignored.
void DialogPrompter::ShowProgress(uint64_t done, uint64_t total) {
    if (waitBox)
        win::SetGauge(waitBox->GetSafeHwnd(), done, total);
}

void DialogPrompter::HideWaitBox() {
    if (waitBox)
        waitBox->DestroyWindow();
    // The window is destroyed before its object; with waitBox empty, a second call does nothing.
    waitBox.reset();
}
