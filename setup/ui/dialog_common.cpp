// What the program's dialogs share.
#include "setup/ui/dialog_common.h"

#include "platform/win/user/message_box.h"
#include "platform/win/kernel/module.h"

namespace {

constexpr uint16_t captionString = 1001;

} // namespace

int ShowResourceMessage(win::HWND owner, win::UINT style, uint16_t textId) {
    return win::MessageBox(owner, win::LoadString(textId), win::LoadString(captionString), style);
}

win::HBRUSH LightGreyControlColor(win::HDC dc) {
    win::SetBkColor(dc, win::RGB(192, 192, 192));
    return static_cast<win::HBRUSH>(win::GetStockObject(win::LTGRAY_BRUSH));
}
