// The wait box of the module copy.
#include "setup/ui/copy_progress_dialog.h"

#include "platform/tbkit/tbkit.h"

namespace {

constexpr uint16_t waitBoxTemplate = 3001;

} // namespace

CopyProgressDialog::CopyProgressDialog(win::HWND parent) : win::Dialog(waitBoxTemplate, parent) {}

CopyProgressDialog::~CopyProgressDialog() = default;

bool CopyProgressDialog::OnInitDialog() {
    tbkit::SetupDialog(GetSafeHwnd());
    return true;
}
