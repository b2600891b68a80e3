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

// Fills its client area with one dark blue and counts the calls, so a test can tell both that the
// window was painted through OnPaint and how often.
class Backdrop : public FrameWnd {
public:
    int paints = 0;
    void OnPaint(HDC dc, const RECT& client) override {
        ++paints;
        // The brush is made for each paint and must be deleted after the fill, or each repaint
        // would leave one behind.
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 128));
        FillRect(dc, &client, blue);
        DeleteObject(blue);
    }
};

// Follows a frame from creation to destruction. It starts hidden with its title set, and maximised
// it covers the whole screen. The handle held by the object must be cleared even when the window
// is destroyed through the plain function and not through the object.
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
    // Makes sure that row 100 exists before the pixel in it is read.
    ASSERT_GT(picture.height, 100);
    EXPECT_GT(frame.paints, 0);
    // Captured pixels hold red in the high byte and blue in the low one, so RGB(0, 0, 128) is read
    // back as 0x000080.
    EXPECT_EQ(picture.pixels[size_t(100 * picture.width + 100)], 0x000080u);
    // EnableWindow answers whether the window was disabled before the call and not whether the
    // call succeeded. The first call therefore gives false.
    EXPECT_FALSE(EnableWindow(h, false));
    EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_TRUE(EnableWindow(h, true)); // it was disabled
    EXPECT_TRUE(DestroyWindow(h));
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(frame.GetSafeHwnd(), nullptr);
}

// A backdrop paints when shown and when what it shows changes, not when a modal dialog disables
// and enables it again.
TEST(FrameWindow, PaintsOnceWhenShownAndAgainOnlyForANewTitle) {
    Backdrop frame;
    ASSERT_TRUE(frame.Create("Setup", WS_POPUP | WS_CAPTION | WS_SYSMENU));
    HWND h = frame.GetSafeHwnd();
    frame.ShowWindow(SW_SHOWMAXIMIZED);
    frame.UpdateWindow();
    // Repaints can be queued and can queue more work themselves, so several passes are made before
    // the count is read.
    auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    settle();
    EXPECT_EQ(frame.paints, 1);
    // The queue is emptied after each of the two changes, so that a repaint caused by either one
    // is counted and not merged with the other.
    EnableWindow(h, false);
    settle();
    EnableWindow(h, true);
    settle();
    EXPECT_EQ(frame.paints, 1);
    frame.SetWindowText("Another title");
    settle();
    EXPECT_EQ(frame.paints, 2);
    EXPECT_TRUE(DestroyWindow(h));
}

// The paint DC of a frame draws through the window's painter what an image DC draws.
class Sampler : public FrameWnd {
public:
    HICON icon = nullptr;
    HBITMAP tile = nullptr;
    void OnPaint(HDC dc, const RECT& client) override {
        HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
        FillRect(dc, &client, grey);
        DeleteObject(grey);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT box{10, 10, 30, 25};
        FrameRect(dc, &box, red);
        DeleteObject(red);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
        // The previous object is kept and selected again before the pen is deleted, because GDI
        // objects must not be deleted while a DC holds them. The tile in the memory DC follows the
        // same rule.
        HGDIOBJ old = SelectObject(dc, pen);
        MoveTo(dc, 40, 10);
        LineTo(dc, 60, 20);
        SelectObject(dc, old);
        DeleteObject(pen);
        // Three different channel values show up a mistaken order of red, green and blue, which a
        // grey would hide.
        SetPixel(dc, 5, 5, RGB(1, 2, 3));
        DrawIcon(dc, 70, 10, icon);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, tile);
        BitBlt(dc, 110, 10, 8, 8, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
        RECT text{10, 50, 200, 70};
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, "Sample", &text, DT_SINGLELINE | DT_NOPREFIX);
    }
};

TEST(FrameWindow, ItsPaintDcDrawsWhatAnImageDcDraws) {
    IconImage art;
    art.width = art.height = 4;
    // Mixes black, dark blue and a bright colour with a mask that alternates. For k = 1 the pixel
    // is 0xFF013F, for k = 2 it is 0x000040 and for k = 3 it is black; the mask is set for even k.
    for (int k = 0; k < 16; ++k) {
        art.pixels.push_back(k % 3 == 0 ? 0x000000u : 0x00FF00FFu * Rgb(k % 2) + 0x000040u);
        art.mask.push_back(k % 2 == 0);
    }
    BitmapImage tileArt;
    tileArt.width = tileArt.height = 8;
    tileArt.bitCount = 32;
    // Gives each of the 64 pixels a colour of its own, 0x030507 for k = 1 and 0x060A0E for k = 2,
    // so a tile that is shifted or mirrored cannot pass for the right one.
    for (int k = 0; k < 64; ++k)
        tileArt.pixels.push_back(Rgb(k * 0x030507));
    Sampler frame;
    // The icon and the tile are set before the window is shown, because its first paint already
    // uses them.
    frame.icon = CreateIconFromImage(art);
    frame.tile = CreateBitmapFromImage(tileArt);
    RECT place{0, 0, 240, 100};
    ASSERT_TRUE(frame.Create("", WS_POPUP, &place));
    frame.ShowWindow(SW_SHOW);
    frame.UpdateWindow();
    BitmapImage shown = CaptureWindow(frame.GetSafeHwnd());
    HDC image = CreateImageDC(240, 100);
    // Calls the same drawing code directly on an image DC of the window's size, so the two
    // pictures can differ only by the DC they went through.
    frame.OnPaint(image, place);
    BitmapImage drawn = GetDCImage(image);
    DeleteDC(image);
    ASSERT_EQ(shown.width, drawn.width);
    ASSERT_EQ(shown.height, drawn.height);
    EXPECT_EQ(shown.pixels, drawn.pixels);
    // The window goes first, since its OnPaint uses the icon and the tile freed after it.
    EXPECT_TRUE(DestroyWindow(frame.GetSafeHwnd()));
    DestroyIcon(frame.icon);
    DeleteObject(frame.tile);
}

// SetCursor returns the cursor it replaces, and the program restores that one when its work is
// done. An unknown cursor id gives null.
TEST(Cursor, TheBusyCursorComesAndGoesWithTheHandles) {
    HCURSOR wait = LoadCursor(0, IDC_WAIT);
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(LoadCursor(0, 1), nullptr);
    HCURSOR previous = SetCursor(wait);
    EXPECT_EQ(previous, arrow);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt keeps override cursors on a stack. A second entry here would outlast the single restore
    // below and leave the busy cursor on the screen.
    EXPECT_EQ(SetCursor(wait), wait); // twice: still one override
    EXPECT_EQ(SetCursor(previous), wait);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(GetCursor(), arrow);
}

} // namespace
} // namespace win::testing
