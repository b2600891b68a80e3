// The setup toolkit's windows.
#include "platform/setupkit/window/frame_window.h"

#include "platform/setupkit/window_side.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/user/app.h"
#include "platform/win/user/gauge.h"
#include "platform/win/user/message_box.h"
#include "platform/win/user/window.h"

#include <algorithm>
#include <map>
#include <memory>

namespace setupkit {
namespace {

// The backdrop: blue fading to black from top to bottom, and the title in large white italic
// letters with a black shadow.
class SetupFrame : public win::FrameWnd {
public:
    void OnPaint(win::HDC dc, const win::RECT& client) override {
        const int height = std::max(1, client.bottom - client.top);
        const int bands = 64;
        for (int band = 0; band < bands; ++band) {
            win::RECT strip = client;
            strip.top = client.top + height * band / bands;
            strip.bottom = client.top + height * (band + 1) / bands;
            const int blue = 255 - 255 * band / bands;
            win::HBRUSH brush = win::CreateSolidBrush(win::RGB(0, 0, static_cast<uint8_t>(blue)));
            win::FillRect(dc, &strip, brush);
            win::DeleteObject(brush);
        }
        const std::string title = win::GetWindowText(GetSafeHwnd());
        // As large as the frame's width allows, up to 48 pixels.
        const int width = client.right - client.left - 40;
        const int fit = title.empty() ? 48 : width * 10 / (6 * static_cast<int>(title.size()));
        win::HFONT font = win::CreateFont(std::clamp(fit, 18, 48), 700, true, "Times New Roman");
        win::HGDIOBJ previous = win::SelectObject(dc, font);
        win::SetBkMode(dc, win::TRANSPARENT);
        win::RECT shadow{client.left + 24, client.top + 20, client.right, client.top + 80};
        win::SetTextColor(dc, win::RGB(0, 0, 0));
        win::DrawText(dc, title, &shadow, win::DT_SINGLELINE | win::DT_NOPREFIX);
        win::RECT text{client.left + 20, client.top + 16, client.right, client.top + 76};
        win::SetTextColor(dc, win::RGB(255, 255, 255));
        win::DrawText(dc, title, &text, win::DT_SINGLELINE | win::DT_NOPREFIX);
        win::SelectObject(dc, previous);
        win::DeleteObject(font);
    }
};

// The frames made, by their handles, until the toolkit destroys them.
std::map<win::HWND, std::unique_ptr<SetupFrame>>& Frames() {
    static std::map<win::HWND, std::unique_ptr<SetupFrame>> frames;
    return frames;
}

bool MakeFrame(win::HWND& made) {
    made = nullptr;
    // A run that shows nothing has no window system: the frame would never be seen.
    if (!win::HasWindowSystem())
        return true;
    auto frame = std::make_unique<SetupFrame>();
    if (!frame->Create("", win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU))
        return false;
    made = frame->GetSafeHwnd();
    Frames()[made] = std::move(frame);
    return true;
}

void DestroyFrame(win::HWND frame) {
    win::DestroyWindow(frame);
    Frames().erase(frame);
}

} // namespace

void InstallFrameWindow() {
    WindowSide side;
    side.makeFrame = MakeFrame;
    side.destroyFrame = DestroyFrame;
    side.messageBox = [](win::HWND owner, const std::string& text, const std::string& caption,
                         uint16_t style) { win::MessageBox(owner, text, caption, style); };
    side.activeWindow = win::GetActiveWindow;
    side.setGauge = win::SetGauge;
    SetWindowSide(std::move(side));
}

win::HCURSOR HShowWaitCursor() {
    return win::SetCursor(win::LoadCursor(0, win::IDC_WAIT));
}

// Every handle HShowWaitCursor gives can be shown again; a null one is the arrow.
int16_t FRestoreCursor(win::HCURSOR cursor) {
    win::SetCursor(cursor);
    return 1;
}

} // namespace setupkit
