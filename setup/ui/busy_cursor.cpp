// The busy cursor through the setup toolkit's window side.
#include "setup/ui/busy_cursor.h"

#include "setup/install/fatal_exit.h"

#include "platform/setupkit/window/frame_window.h"

win::HCURSOR ShowBusyCursor() {
    return setupkit::HShowWaitCursor();
}

void RestoreBusyCursor(win::HCURSOR cursor) {
    if (setupkit::FRestoreCursor(cursor) == 0)
        AbortSetup();
}
