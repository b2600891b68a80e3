// Templates, icons and bitmaps by number, from the resource library.
#include "platform/win/user/resource_link_p.h"

#include "platform/win/gdi/gdi.h"
#include "platform/win/kernel/module.h"
#include "platform/win/user/app.h"

namespace win::detail {

namespace {

// The program names its own module or none for "the resources": the resource handle then.
HINSTANCE Source(HINSTANCE instance) {
    return instance == 0 || instance == kProgramInstance ? GetResourceHandle() : instance;
}

} // namespace

std::optional<DialogTemplate> FindDialogTemplate(uint16_t id) {
    HINSTANCE module = GetResourceHandle();
    if (module < 32)
        return std::nullopt;
    return LoadDialogTemplate(module, id);
}

std::optional<IconImage> FindIconImage(HINSTANCE instance, uint16_t groupId) {
    HINSTANCE module = Source(instance);
    return module < 32 ? std::nullopt : LoadIconImage(module, groupId);
}

std::optional<BitmapImage> FindBitmapImage(HINSTANCE instance, uint16_t id) {
    HINSTANCE module = Source(instance);
    return module < 32 ? std::nullopt : LoadBitmapImage(module, id);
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
