// How the desktop knows the program: the icon of its windows (the title bar, the task bar, the
// window manager's _NET_WM_ICON) and the desktop entry it belongs to.
#pragma once

#include "platform/win/user/messages.h"

#include <cstdint>
#include <string>

namespace win {

// The icon of the group groupId of the module (the resource library) becomes every window's
// icon, at its own size and enlarged; false when there is no such icon or no window system.
bool SetApplicationIcon(HINSTANCE module, uint16_t groupId);

// The desktop entry's name without ".desktop" ("changer-setup"), for a desktop to match the
// program's windows with its entry.
void SetDesktopFileName(const std::string& name);

} // namespace win
