// The wait box of the module copy.
#pragma once

#include "platform/win/user/dialog.h"

// The wait box on template 3001, shown over the Changer Setup dialog while the copy runs.
class CopyProgressDialog : public win::Dialog {
public:
    explicit CopyProgressDialog(win::HWND parent);
    ~CopyProgressDialog() override;

    bool OnInitDialog() override;
};
