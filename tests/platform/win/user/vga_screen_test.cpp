// The dialogs on a screen of 640 x 480 pixels, the VGA screen of the time (a private Xvfb).
#include "tests/support/x_display.h"

// The first call decides the display's size: this one runs before the tests' environment.
static const bool vgaScreen = (test_support::ScreenForTests(640, 480), true);

#include "tests/platform/win/sample_templates.h"
#include "tests/platform/win/screen_test_env.h"

#include "platform/win/user/dialog.h"
#include "platform/win/user/window.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>

namespace win::testing {
namespace {

class VgaScreen : public ScreenTest {};

bool OnScreen(const RECT& r) {
    return r.left >= 0 && r.top >= 0 && r.right <= 640 && r.bottom <= 480;
}

TEST_F(VgaScreen, TheChangerSetupDialogAndItsButtonsAreOnTheScreen) {
    ASSERT_EQ(QSize(640, 480), QGuiApplication::primaryScreen()->geometry().size());
    // Over a maximised frame, as the program shows it.
    FrameWnd frame;
    ASSERT_TRUE(frame.Create("Changer Option Setup", 0));
    ShowWindow(frame.GetSafeHwnd(), SW_SHOWMAXIMIZED);
    Dialog dialog(ChangerSetupTemplate(), 1001, frame.GetSafeHwnd());
    ASSERT_TRUE(dialog.Create());
    ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
    Settle();
    RECT window{};
    GetWindowRect(dialog.GetSafeHwnd(), &window);
    EXPECT_TRUE(OnScreen(window)) << window.left << "," << window.top << " " << window.right << ","
                                  << window.bottom;
    // Centred: the margins left and right, and above and below, differ by a pixel at most.
    EXPECT_LE(std::abs(int(window.left) - int(640 - window.right)), 1);
    EXPECT_LE(std::abs(int(window.top) - int(480 - window.bottom)), 1);
    for (int id : {1022, 1023, 1025, 1026, 1027}) {
        RECT r{};
        ASSERT_TRUE(GetWindowRect(dialog.GetDlgItem(id), &r));
        EXPECT_TRUE(OnScreen(r)) << "button " << id << " at " << r.left << "," << r.top;
    }
    dialog.DestroyWindow();
}

} // namespace
} // namespace win::testing
