// Message boxes and the beep.
#pragma once

#include "platform/win/user/messages.h"

#include <string>

namespace win {

// Buttons (low nibble) and icons of a message box.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_ICONSTOP = 0x10;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_APPLMODAL = 0x0;
inline constexpr UINT MB_TASKMODAL = 0x2000;

// Shows a modal box with the text (byte 10 breaks a line), the caption, an icon and buttons,
// and returns the button pressed: IDOK, IDCANCEL, IDYES or IDNO. The owner is disabled while the
// box is shown; with no owner and MB_TASKMODAL every top-level window of the program is.
// Under automation the script answers the box (automation.h). Returns 0 when the box cannot be
// shown (after an automation error in a test).
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT style);

// The system's default sound; -1 is the plain beep.
void MessageBeep(UINT type);

} // namespace win
