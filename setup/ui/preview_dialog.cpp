// The Config Preview dialog.
#include "setup/ui/preview_dialog.h"

#include "setup/model/string_ids.h"
#include "setup/ui/dialog_common.h"

#include "platform/tbkit/tbkit.h"
#include "platform/win/kernel/module.h"

namespace {

// Shows a ConfigPreview and returns the administrator's choice as the modal result. The dialog
// keeps a reference to the preview, not a copy, so the caller's object must outlive it, as it does
// in DialogPrompter::ShowPreview.
constexpr uint16_t previewTemplate = 4001;
constexpr int headingId = 4002;
constexpr int linesId = 4001;

} // namespace

using D = PreviewDialog;

const win::MessageMap PreviewDialog::messageMap = {
    win::CtlColorEntry<D>(&D::OnCtlColor),
};

PreviewDialog::PreviewDialog(const ConfigPreview& preview, win::HWND parent)
    : win::Dialog(previewTemplate, parent), preview(preview) {}

PreviewDialog::~PreviewDialog() = default;

bool PreviewDialog::OnInitDialog() {
    // For a Config run the heading stays as the template has it.
    if (preview.restore)
        SetDlgItemText(headingId, RestoreHeading(preview));
    lines.SubclassDlgItem(linesId, this);
    lines.SetLines(PreviewLines(preview));
    tbkit::SetupDialog(GetSafeHwnd());
    return true;
}

win::HBRUSH PreviewDialog::OnCtlColor(win::HDC dc, win::HWND, win::UINT) {
    return LightGreyControlColor(dc);
}
