// The mouse cursor: the arrow and the busy cursor.
#pragma once

#include "platform/win/user/messages.h"

namespace win {

using HCURSOR = struct HCURSOR__*;

inline constexpr uint16_t IDC_ARROW = 32512;
inline constexpr uint16_t IDC_WAIT = 32514;

// The system cursors (instance 0): IDC_ARROW and IDC_WAIT; null for any other.
HCURSOR LoadCursor(HINSTANCE instance, uint16_t id);
// Shows the cursor over all the program's windows and returns the one shown before.
// Null shows the arrow.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

} // namespace win
