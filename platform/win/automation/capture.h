// Pictures of windows, for tests and screenshots.
#pragma once

#include "platform/win/kernel/resource_types.h"
#include "platform/win/user/messages.h"

#include <string>

namespace win {

// What a window shows now: a top-level window with its frame and caption, a control alone.
// Empty (0 x 0) for a handle that is not a window.
BitmapImage CaptureWindow(HWND window);
// The same as a PNG file at a host path. False when the window or the file fails.
bool SaveWindowImage(HWND window, const std::string& hostPath);
// A picture of the screen as the program's windows cover it (each visible top-level window at
// its place, the larger ones below), as a PNG file. False when the file fails.
bool SaveScreenImage(const std::string& hostPath);

} // namespace win
