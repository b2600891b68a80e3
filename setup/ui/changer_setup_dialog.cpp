// The Changer Setup dialog: construction and the Close question.
#include "setup/ui/changer_setup_dialog.h"

#include "setup/model/string_ids.h"

#include "platform/win/user/message_box.h"

namespace {

// Builds the main dialog around the job it owns and lets the close box and the Close button share
// one exit question.
constexpr uint16_t changerSetupTemplate = 1001;

} // namespace

ChangerSetupDialog::ChangerSetupDialog(win::HWND parent)
    : win::Dialog(changerSetupTemplate, parent), job(prompter) {
    // The list reads the job's own device table through this pointer, so later changes to the
    // table need no copying.
    scsiList.table = &job.State().devices;
}

ChangerSetupDialog::~ChangerSetupDialog() = default;

void ChangerSetupDialog::OnOK() {}

void ChangerSetupDialog::OnCancel() {}

void ChangerSetupDialog::OnClose() {
    OnCloseButton();
}

void ChangerSetupDialog::OnCloseButton() {
    if (prompter.Ask(string_id::exitQuestion))
        EndDialog(win::IDCANCEL);
}

void ChangerSetupDialog::ComboItemText(win::ComboBox& list, int index, std::string& text) {
    const int length = list.GetLBTextLen(index);
    // A negative length, as CB_ERR is for a bad index, must not become a huge size_t; the text is
    // made empty instead.
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    list.GetLBText(index, text);
}
