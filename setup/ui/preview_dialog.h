// The Config Preview dialog: what a Config run or a restore will change on the server, with
// Continue and Cancel.
#pragma once

#include "setup/model/config_changes.h"
#include "setup/ui/preview_list_box.h"

#include "platform/win/gdi/gdi.h"
#include "platform/win/user/dialog.h"

// On template 4001 over the parent: the heading (Config's, or the restore's from string 1083)
// and the preview's lines in the list. Continue ends it with IDOK, Cancel, Escape and the close
// box with IDCANCEL.
class PreviewDialog : public win::Dialog {
public:
    PreviewDialog(const ConfigPreview& preview, win::HWND parent);
    ~PreviewDialog() override;

    bool OnInitDialog() override;
    win::HBRUSH OnCtlColor(win::HDC dc, win::HWND control, win::UINT controlType);

    static const win::MessageMap messageMap;
    const win::MessageMap* GetMessageMap() const override { return &messageMap; }

    const ConfigPreview& preview;
    PreviewListBox lines;
};
