// The progress gauge that a long step draws in a window of its own while it runs without
// returning to the message loop (the setup toolkit's copy under the program's wait box).
#pragma once

#include "platform/win/user/messages.h"

#include <cstdint>

namespace win {

// The active top-level window of the program, null when none is.
HWND GetActiveWindow();

// Draws a gauge of done out of total along the lower part of window's client area, below its
// controls, and puts it on the screen at once; total 0 takes the gauge away. The window's own
// controls and texts are left as they are.
void SetGauge(HWND window, uint64_t done, uint64_t total);

// The percentage the window's gauge shows; -1 when the window has no gauge.
int GaugePercent(HWND window);

// Lets the window system repaint what has been uncovered or changed, taking no user input:
// the screen stays current while the program is busy.
void PaintPending();

} // namespace win
