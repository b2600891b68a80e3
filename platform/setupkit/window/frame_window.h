// The setup toolkit's windows: the frame's backdrop, the toolkit's box, the copy's gauge and the
// busy cursor, for a program that shows windows.
#pragma once

#include "platform/win/user/cursor.h"

#include <cstdint>

namespace setupkit {

// Gives the toolkit its window side (window_side.h): the frame is made, where the window system
// has started, as a backdrop with the classic setup look (a vertical blue gradient, the title in
// large white letters), hidden until shown.
void InstallFrameWindow();

// Shows the busy cursor and returns the cursor shown before; FRestoreCursor shows that one
// again and returns 1.
win::HCURSOR HShowWaitCursor();
int16_t FRestoreCursor(win::HCURSOR cursor);

} // namespace setupkit
