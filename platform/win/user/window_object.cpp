// The object of a window, from its handle.
#include "platform/win/user/window_object.h"

#include "platform/win/user/window_p.h"

namespace win {

Wnd* FromHandlePermanent(HWND window) {
    detail::WindowImpl* record = detail::FromHandle(window);
    return record ? record->object : nullptr;
}

} // namespace win
