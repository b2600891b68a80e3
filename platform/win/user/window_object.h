// The program object that took a window over, found from the window's handle: what the class
// library's permanent handle map gives (CWnd::FromHandlePermanent).
#pragma once

#include "platform/win/user/window.h"

namespace win {

// The Wnd attached to window with Attach or SubclassDlgItem (a dialog's own object too); null
// for a handle that is not a window or a window that no object holds.
Wnd* FromHandlePermanent(HWND window);

} // namespace win
