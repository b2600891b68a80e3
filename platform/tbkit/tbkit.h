// The tb control kit: five control classes for dialogs and the kit's operations.
//
// Classes (registered with the window layer by Startup; a dialog naming one before Startup, or
// after Shutdown, cannot be created, as when the kit's library is not loaded):
//     tbCheckBox  auto check box: a click toggles it, then sends BN_CLICKED; BM_GETCHECK/SETCHECK
//     tbInteger   integer field with a 32-bit range and value; EN_CHANGE when the user changes
//                 the value (never when the program sets it)
//     tbEdit      edit field: the edit messages, EN_CHANGE on typing; can be subclassed
//     tbSuperBtn  push button: BN_CLICKED with its id
//     tbImprint   3-D frame, never addressed: kit bits 0x0001 raised, 0x0002 sunken
//
// Order: Startup(instance), then SelectOption(9), before the first dialog; SetupDialog(dialog)
// at the end of each dialog's initialisation; Shutdown once after the last dialog has gone.
#pragma once

#include "platform/win/user/messages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tbkit {

// Kit start-up with the program's instance handle: registers the five classes.
void Startup(win::HINSTANCE instance);
// The second start-up call. Option 9 selects the kit's 3-D look with the dialog colours
// (SetDialogBkColor) for its controls' faces; other values are recorded and select the flat
// look (white faces).
void SelectOption(uint16_t option);
// Unregisters the classes.
void Shutdown();
// Per-dialog set-up: the kit's controls of the dialog take the dialog's font and the kit look.
void SetupDialog(win::HWND dialog);

// Integer field operations. Each returns false (doing nothing) when field is not a tbInteger.
// The range limits what the user can type; the program's own values are kept as it sets them
// (SetIntValue does not clamp, SetIntRange does not change the value), so it reads back what it
// wrote.
bool GetIntRange(win::HWND field, int32_t* lower, int32_t* upper);
bool SetIntRange(win::HWND field, int32_t lower, int32_t upper);
bool GetIntValue(win::HWND field, int32_t* value);
bool SetIntValue(win::HWND field, int32_t value);

// The kit's calls so far, for tests of the start-up order: "Startup 32752", "SelectOption 9",
// "SetupDialog 1001", "Shutdown" (SetupDialog names the dialog's template number).
std::vector<std::string> CallLog();
void ClearCallLog();
bool IsStarted();
uint16_t SelectedOption();

} // namespace tbkit
