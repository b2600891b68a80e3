// Parses a dialog template as a PE resource holds it: the classic DLGTEMPLATE header and its
// DLGITEMTEMPLATE items. Standard library only, so that the fuzzer builds it on its own.
#pragma once

#include "platform/win/kernel/resource_types.h"

#include <cstdint>
#include <optional>
#include <span>

namespace win {

constexpr uint32_t DS_SETFONT = 0x40;

// The template in data, its texts converted to Windows-1252; nullopt when data is cut short or
// is an extended (DLGTEMPLATEEX) template. Class names given as the predefined atoms 0x80-0x85
// become "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR" and "COMBOBOX"; names given as text
// keep their case as written; other atoms, and menus or classes given by number, become "#n".
std::optional<DialogTemplate> ParseDialogTemplate(std::span<const uint8_t> data);

} // namespace win
