// The frame and the shell library's small calls; the frame's window comes from the window side.
#include "platform/setupkit/frame.h"

#include "platform/setupkit/command_line.h"
#include "platform/setupkit/install.h"
#include "platform/setupkit/window_side.h"
#include "platform/win/kernel/call_log.h"
#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/oem.h"

#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace setupkit {
namespace {

constexpr win::HINSTANCE frameInstance = 0x7FE0;

struct FrameState {
    win::HWND frame = nullptr;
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
    // A run that shows nothing has no window side: the frame would never be seen.
    if (const WindowSide& side = TheWindowSide(); side.makeFrame) {
        if (!side.makeFrame(state.frame))
            return -1;
    }
    state.started = true;
    SetSymbolValue("STF_SRCDIR", WithBackslash(source));
    return 1;
}

win::HWND HwndFrame() {
    const FrameState& state = State();
    return state.frame;
}

win::HINSTANCE HinstFrame() {
    return State().started ? frameInstance : 0;
}

void TerminateFrame() {
    win::RecordPlatformCall("TerminateFrame");
    FrameState& state = State();
    if (state.frame) {
        if (const WindowSide& side = TheWindowSide(); side.destroyFrame)
            side.destroyFrame(state.frame);
        state.frame = nullptr;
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
    if (const WindowSide& side = TheWindowSide(); side.messageBox)
        side.messageBox(HwndFrame(), text, caption, style);
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

} // namespace setupkit
