// What of the setup toolkit needs windows: the frame window, the toolkit's message box and the
// copy's gauge. The program that shows windows sets them (platform/setupkit/window), so that the
// toolkit itself, and every run that shows nothing, needs no window system.
#pragma once

#include "platform/win/kernel/windef.h"

#include <cstdint>
#include <functional>
#include <string>

namespace setupkit {

struct WindowSide {
    // Makes the frame, hidden, into frame: false when no window can be made. Where no window
    // can be shown (no window side, or none in this run) frame stays null and the toolkit starts
    // all the same.
    std::function<bool(win::HWND& frame)> makeFrame;
    std::function<void(win::HWND)> destroyFrame;
    // The toolkit's box; unset: its caption and text go to standard error.
    std::function<void(win::HWND owner, const std::string& text, const std::string& caption,
                       uint16_t style)>
        messageBox;
    // The window in front when a copy starts, and its gauge of the bytes copied.
    std::function<win::HWND()> activeWindow;
    std::function<void(win::HWND window, uint64_t done, uint64_t total)> setGauge;
};

// Sets the window side for every later call; an empty one takes it away.
void SetWindowSide(WindowSide side);
const WindowSide& TheWindowSide();

} // namespace setupkit
