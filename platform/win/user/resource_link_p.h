// Inside the window layer: the one place that reaches the resource library for templates,
// icons and bitmaps by number.
#pragma once

#include "platform/win/kernel/resource_types.h"
#include "platform/win/user/messages.h"

#include <optional>

namespace win::detail {

// Template number id from the current resource handle.
std::optional<DialogTemplate> FindDialogTemplate(uint16_t id);
std::optional<IconImage> FindIconImage(HINSTANCE instance, uint16_t groupId);
std::optional<BitmapImage> FindBitmapImage(HINSTANCE instance, uint16_t id);

} // namespace win::detail
