// What the program's dialogs share.
#include "setup/ui/dialog_common.h"

#include "setup/model/message_inserts.h"
#include "setup/model/string_ids.h"

#include "platform/win/kernel/module.h"
#include "platform/win/user/message_box.h"

// Gives the program's dialogs one caption and one grey look; the style decides which button codes
// can come back.
int ShowResourceMessage(win::HWND owner, win::UINT style, uint16_t textId,
                        const std::vector<std::string>& inserts) {
    return win::MessageBox(owner, InsertIntoText(win::LoadString(textId), inserts),
                           win::LoadString(string_id::caption), style);
}

win::HBRUSH LightGreyControlColor(win::HDC dc) {
    // The text background is set to the brush's own grey, so that labels show no box of another
    // colour. A stock brush needs no deleting.
    win::SetBkColor(dc, win::RGB(192, 192, 192));
    return static_cast<win::HBRUSH>(win::GetStockObject(win::LTGRAY_BRUSH));
}
