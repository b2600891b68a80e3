// What the program's dialogs share: the message routine and the light grey control colour.
#pragma once

#include "platform/win/gdi/gdi.h"
#include "platform/win/user/messages.h"

#include <cstdint>
#include <string>
#include <vector>

// A message box owned by owner: caption string 1001, text string textId of the resource
// library, the given style; returns the button pressed.
// Each "%s" of the text is filled in from inserts, in order.
int ShowResourceMessage(win::HWND owner, win::UINT style, uint16_t textId,
                        const std::vector<std::string>& inserts = {});

// For every control and the dialog itself: light grey text background, the stock light grey
// brush.
win::HBRUSH LightGreyControlColor(win::HDC dc);
