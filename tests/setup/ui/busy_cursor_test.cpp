// The busy cursor over a step the dialog waits for.
#include "setup/ui/busy_cursor.h"

#include "platform/setupkit/window/frame_window.h"

#include <gtest/gtest.h>

namespace {

TEST(BusyCursor, IsShownAndRestored) {
    const win::HCURSOR before = win::GetCursor();
    const win::HCURSOR previous = ShowBusyCursor();
    EXPECT_EQ(before, previous);
    EXPECT_EQ(win::LoadCursor(0, win::IDC_WAIT), win::GetCursor());
    RestoreBusyCursor(previous);
    EXPECT_EQ(before, win::GetCursor());
}

} // namespace
