// The Changer Setup dialog: construction, the Close question and the message routine.
#include "setup/ui/changer_setup_dialog.h"

#include "setup/ui/dialog_common.h"

#include "platform/win/user/message_box.h"

namespace {

constexpr uint16_t changerSetupTemplate = 1001;

} // namespace

ChangerSetupDialog::ChangerSetupDialog(win::HWND parent)
    : win::Dialog(changerSetupTemplate, parent) {}

ChangerSetupDialog::~ChangerSetupDialog() = default;

void ChangerSetupDialog::OnOK() {}

void ChangerSetupDialog::OnCancel() {}

void ChangerSetupDialog::OnClose() {
    OnCloseButton();
}

void ChangerSetupDialog::OnCloseButton() {
    if (ShowMessage(win::MB_ICONQUESTION | win::MB_YESNO, 1013) == win::IDYES)
        EndDialog(win::IDCANCEL);
}

int ChangerSetupDialog::ShowMessage(win::UINT style, uint16_t textId) {
    return ShowResourceMessage(GetSafeHwnd(), style, textId);
}

void ChangerSetupDialog::ComboItemText(win::ComboBox& list, int index, std::string& text) {
    const int length = list.GetLBTextLen(index);
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    list.GetLBText(index, text);
}
