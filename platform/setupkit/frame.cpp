// The frame window and the shell library's small calls.
#include "platform/setupkit/frame.h"

#include "platform/setupkit/command_line.h"
#include "platform/setupkit/install.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/kernel/call_log.h"
#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/oem.h"
#include "platform/win/user/app.h"
#include "platform/win/user/message_box.h"
#include "platform/win/user/window.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace setupkit {
namespace {

constexpr win::HINSTANCE frameInstance = 0x7FE0;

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

struct FrameState {
    std::unique_ptr<SetupFrame> frame;
    bool started = false; // with a frame, or without one where no window can be shown
    bool installStarted = false;
};

FrameState& State() {
    static FrameState state;
    return state;
}

std::string WithBackslash(std::string directory) {
    if (directory.empty() || directory.back() != '\\')
        directory += '\\';
    return directory;
}

} // namespace

int16_t InitializeFrame(const std::string& commandLine) {
    win::RecordPlatformCall("InitializeFrame");
    FrameState& state = State();
    std::string source;
    if (std::optional<std::string> folder = SourceFolderOption(commandLine)) {
        std::optional<std::string> host = win::ResolvePath(*folder);
        struct stat info {};
        if (folder->empty() || !host || ::stat(host->c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return 0;
        source = *folder;
    } else if (!win::GetCurrentDirectory(source, 256)) {
        return 0;
    } else {
        // The run time speaks OEM text; the symbol holds the ANSI text that paths take, as the
        // program's own record of the start-up folder does.
        win::OemToAnsi(source);
    }
    // A run that shows nothing has no window system: the frame would never be seen.
    if (win::HasWindowSystem()) {
        auto frame = std::make_unique<SetupFrame>();
        if (!frame->Create("", win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU))
            return -1;
        state.frame = std::move(frame);
    }
    state.started = true;
    SetSymbolValue("STF_SRCDIR", WithBackslash(source));
    return 1;
}

win::HWND HwndFrame() {
    const FrameState& state = State();
    return state.frame ? state.frame->GetSafeHwnd() : nullptr;
}

win::HINSTANCE HinstFrame() {
    return State().started ? frameInstance : 0;
}

void TerminateFrame() {
    win::RecordPlatformCall("TerminateFrame");
    FrameState& state = State();
    if (state.frame) {
        win::DestroyWindow(state.frame->GetSafeHwnd());
        state.frame.reset();
    }
    state.started = false;
}

int16_t FInitializeInstall(win::HINSTANCE instance, win::HWND frame) {
    win::RecordPlatformCall("FInitializeInstall");
    FrameState& state = State();
    if (!state.started || instance != frameInstance || frame != HwndFrame())
        return 0;
    state.installStarted = true;
    return 1;
}

void TerminateInstall() {
    win::RecordPlatformCall("TerminateInstall");
    State().installStarted = false;
    ResetInstallState();
}

void DoMsgBox(const std::string& text, const std::string& caption, uint16_t style) {
    win::RecordPlatformCall("DoMsgBox");
    win::MessageBox(HwndFrame(), text, caption, style);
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
