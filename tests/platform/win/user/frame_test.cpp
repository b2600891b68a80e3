// Frame windows, the cursor and the window functions on plain windows.
#include "platform/win/automation/capture.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/user/cursor.h"
#include "platform/win/user/window.h"
#include "tests/platform/win/window_test_env.h"

#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace win::testing {
namespace {

class Backdrop : public FrameWnd {
public:
    int paints = 0;
    void OnPaint(HDC dc, const RECT& client) override {
        ++paints;
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 128));
        FillRect(dc, &client, blue);
        DeleteObject(blue);
    }
};

TEST(FrameWindow, ShowsMaximisedWithItsTitleAndPaintsThroughOnPaint) {
    Backdrop frame;
    ASSERT_TRUE(frame.Create("Setup", WS_CAPTION | WS_SYSMENU));
    HWND h = frame.GetSafeHwnd();
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(GetWindowText(h), "Setup");
    frame.SetWindowText("Keelvane Changer Option v2.01g Setup");
    EXPECT_EQ(GetWindowText(h), "Keelvane Changer Option v2.01g Setup");
    frame.ShowWindow(SW_SHOWMAXIMIZED);
    frame.UpdateWindow();
    EXPECT_TRUE(IsWindowVisible(h));
    RECT window;
    GetWindowRect(h, &window);
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window.right - window.left, screen.width());
    EXPECT_EQ(window.bottom - window.top, screen.height());
    BitmapImage picture = CaptureWindow(h);
    ASSERT_GT(picture.height, 100);
    EXPECT_GT(frame.paints, 0);
    EXPECT_EQ(picture.pixels[size_t(100 * picture.width + 100)], 0x000080u);
    EXPECT_FALSE(EnableWindow(h, false));
    EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_TRUE(EnableWindow(h, true)); // it was disabled
    EXPECT_TRUE(DestroyWindow(h));
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(frame.GetSafeHwnd(), nullptr);
}

TEST(Cursor, TheBusyCursorComesAndGoesWithTheHandles) {
    HCURSOR wait = LoadCursor(0, IDC_WAIT);
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(LoadCursor(0, 1), nullptr);
    HCURSOR previous = SetCursor(wait);
    EXPECT_EQ(previous, arrow);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(SetCursor(wait), wait); // twice: still one override
    EXPECT_EQ(SetCursor(previous), wait);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(GetCursor(), arrow);
}

} // namespace
} // namespace win::testing
