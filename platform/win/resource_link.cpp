// Templates, icons and bitmaps by number. The resource library loader is not part of this
// build yet: every number is missing until it is.
#include "platform/win/resource_link_p.h"

#include "platform/win/gdi.h"

namespace win::detail {

std::optional<DialogTemplate> FindDialogTemplate(uint16_t) {
    return std::nullopt;
}
std::optional<IconImage> FindIconImage(HINSTANCE, uint16_t) {
    return std::nullopt;
}
std::optional<BitmapImage> FindBitmapImage(HINSTANCE, uint16_t) {
    return std::nullopt;
}

} // namespace win::detail

namespace win {

HICON LoadIcon(HINSTANCE instance, uint16_t groupId) {
    auto image = detail::FindIconImage(instance, groupId);
    return image ? CreateIconFromImage(*image) : nullptr;
}

HBITMAP LoadBitmap(HINSTANCE instance, uint16_t id) {
    auto image = detail::FindBitmapImage(instance, id);
    return image ? CreateBitmapFromImage(*image) : nullptr;
}

} // namespace win
