// The arrow and the busy cursor, as Qt's override cursor.
#include "platform/win/user/cursor.h"

#include <QApplication>

namespace win {

namespace {

// Keeps one program-wide cursor state in current and shows it through Qt's override cursor, with
// the resource numbers themselves serving as handles.
HCURSOR Arrow() {
    return reinterpret_cast<HCURSOR>(uintptr_t(IDC_ARROW));
}
HCURSOR Wait() {
    return reinterpret_cast<HCURSOR>(uintptr_t(IDC_WAIT));
}
HCURSOR current = nullptr;

} // namespace

HCURSOR LoadCursor(HINSTANCE instance, uint16_t id) {
    if (instance != 0)
        return nullptr;
    if (id == IDC_ARROW)
        return Arrow();
    if (id == IDC_WAIT)
        return Wait();
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = GetCursor();
    HCURSOR next = cursor == Wait() ? Wait() : Arrow();
    // Qt stacks override cursors, so push and restore must pair up: setting the busy cursor twice
    // pushes once, and one return to the arrow removes it.
    if (next != previous && qApp) {
        if (next == Wait())
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    current = next;
    return previous;
}

HCURSOR GetCursor() {
    return current ? current : Arrow();
}

} // namespace win
