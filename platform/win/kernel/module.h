// Resource libraries: loading a library by file name, handles, and its resources by number.
#pragma once

#include "platform/win/kernel/resource_types.h"

#include <cstdint>
#include <optional>
#include <string>

namespace win {

// A module handle. Values below 32 are errors, as LoadLibrary's results were on Windows 3.1.
using HINSTANCE = uint16_t;

constexpr HINSTANCE ERROR_FILE_NOT_FOUND = 2; // no such file, or it cannot be read
constexpr HINSTANCE ERROR_BAD_FORMAT = 11;    // not a valid library

// Finds fileName in the program's folder, then the current folder, then each folder of PATH,
// matching the name without regard to case, and loads it: a handle of 32 or more, or 2 when no
// folder holds the file, or 11 when it is not a sound PE image (see pe_image.h). A name with a
// '/' in it is looked up in its own folder only. Loading a file that is already loaded gives
// the same handle and counts one more use.
HINSTANCE LoadLibrary(const std::string& fileName);

// Ends one use of a library; the last one unloads it (and, if it was the resource handle,
// leaves no resource handle). Handles that name no library are ignored.
void FreeLibrary(HINSTANCE module);

// The host path of the file a handle was loaded from (UTF-8); empty for an unknown handle.
std::string GetModuleFileName(HINSTANCE module);

// The library that resources without a named module come from, 0 until one is set.
void SetResourceHandle(HINSTANCE module);
HINSTANCE GetResourceHandle();

// String id in Windows-1252: its length, or 0 (and an empty text) when the module has none.
int LoadString(HINSTANCE module, uint16_t id, std::string& text);
// The same from the resource handle's library; empty when missing.
std::string LoadString(uint16_t id);

// Resources by number, parsed; nullopt when missing or unreadable.
std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE module, uint16_t id);
std::optional<IconImage> LoadIconImage(HINSTANCE module, uint16_t groupId);
std::optional<BitmapImage> LoadBitmapImage(HINSTANCE module, uint16_t id);

} // namespace win
