// The GDI over QPainter: pixels of fills, frames, lines, text, icons and bitmap copies.
#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_p.h"
#include "platform/win/kernel/module.h"
#include "platform/win/user/window_p.h"
#include "tests/platform/win/window_test_env.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace win::testing {
namespace {

// Each test draws on a fresh 40 x 30 image that starts white, so a pixel of another colour was put
// there by the test.
class Gdi : public ::testing::Test {
protected:
    void SetUp() override { dc = CreateImageDC(40, 30); }
    void TearDown() override { DeleteDC(dc); }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    // The box of pixels that differ from white.
    RECT Inked() const {
        // The box starts inside out, so the first inked pixel sets all four sides. With no ink at
        // all left stays above right, which the caller's ASSERT_LT catches.
        RECT r{1000, 1000, -1, -1};
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if (At(x, y) != RGB(255, 255, 255)) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    // Right and bottom are one past the ink, as in a GDI rectangle.
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
        return r;
    }
    HDC dc = nullptr;
};

TEST_F(Gdi, FillRectLeavesOutRightAndBottom) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // This covers x 2 to 5 and y 3 to 7, so (5, 7) is the last red pixel.
    RECT r{2, 3, 6, 8};
    FillRect(dc, &r, red);
    EXPECT_EQ(At(2, 3), RGB(255, 0, 0));
    EXPECT_EQ(At(5, 7), RGB(255, 0, 0));
    EXPECT_EQ(At(6, 7), RGB(255, 255, 255));
    EXPECT_EQ(At(5, 8), RGB(255, 255, 255));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_FALSE(DeleteObject(red)); // gone
}

TEST_F(Gdi, FrameRectIsOnePixelInside) {
    // The frame runs along x 1 and 8 and along y 1 and 5, inside the rectangle; (4, 3) in the
    // middle must stay untouched.
    RECT r{1, 1, 9, 6};
    FrameRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(At(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(At(8, 5), RGB(0, 0, 0));
    EXPECT_EQ(At(4, 3), RGB(255, 255, 255));
    EXPECT_EQ(At(9, 5), RGB(255, 255, 255));
}

TEST_F(Gdi, LineToLeavesOutTheEndPointAndMovesOn) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    ASSERT_NE(old, nullptr);
    MoveTo(dc, 2, 10);
    LineTo(dc, 2, 2);
    LineTo(dc, 8, 2);
    // The old pen goes back first, since DeleteObject refuses an object that is still selected.
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(At(2, 10), RGB(0, 0, 255));
    EXPECT_EQ(At(2, 3), RGB(0, 0, 255));
    EXPECT_EQ(At(2, 2), RGB(0, 0, 255)); // drawn by the second line
    EXPECT_EQ(At(7, 2), RGB(0, 0, 255));
    EXPECT_EQ(At(8, 2), RGB(255, 255, 255)); // the last end point
}

TEST_F(Gdi, SelectedAndStockObjectsAreNotDeleted) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(dc, brush);
    // The refusal must leave the brush whole: it is still what SelectObject returns next, and
    // deleting it then succeeds.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(dc, old), brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(GetStockObject(LTGRAY_BRUSH)));
    // A stock object is one shared handle, the same on each request.
    EXPECT_EQ(GetStockObject(LTGRAY_BRUSH), GetStockObject(LTGRAY_BRUSH));
    EXPECT_NE(GetStockObject(ANSI_VAR_FONT), nullptr);
}

TEST_F(Gdi, DrawTextAlignsInItsRectangle) {
    struct Case {
        // The two flags name the edge the ink is expected at; false stands for left or top.
        UINT format;
        bool right;
        bool bottom;
    };
    for (Case c : {Case{DT_SINGLELINE, false, false}, Case{DT_SINGLELINE | DT_BOTTOM, false, true},
                   Case{DT_SINGLELINE | DT_RIGHT, true, false},
                   Case{DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, true, true}}) {
        SCOPED_TRACE(c.format);
        HBRUSH white = HBRUSH(GetStockObject(WHITE_BRUSH));
        RECT all{0, 0, 40, 30};
        // The image is whitened for each case, because Inked looks at all of it and would count
        // the previous case's text.
        FillRect(dc, &all, white);
        SetBkMode(dc, TRANSPARENT);
        RECT r{0, 0, 40, 30};
        DrawText(dc, "ii", &r, c.format);
        RECT ink = Inked();
        ASSERT_LT(ink.left, ink.right);
        // The limits leave a few pixels for the blank columns and rows around the letters.
        // Right-aligned ink must end within 4 pixels of the edge at 40, left-aligned ink must
        // start at column 3 or before.
        if (c.right)
            EXPECT_GE(ink.right, 36);
        else
            EXPECT_LE(ink.left, 3);
        if (c.bottom)
            EXPECT_GE(ink.bottom, 25);
        else
            EXPECT_LE(ink.top, 5);
    }
}

TEST_F(Gdi, OpaqueTextFillsItsCellsWithTheBackgroundColour) {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(192, 192, 192));
    SetTextColor(dc, RGB(0, 0, 128));
    RECT r{0, 0, 40, 30};
    int height = DrawText(dc, "W", &r, DT_SINGLELINE);
    EXPECT_GT(height, 8);
    EXPECT_EQ(At(0, 0), RGB(192, 192, 192));
    // DrawText returns the height of the line. Below it the rectangle must still be white, so the
    // background fills the text's cell and not the whole rectangle.
    EXPECT_EQ(At(0, height + 1), RGB(255, 255, 255));
    // One pixel of exactly the text colour is enough; letters drawn solely in blended shades would
    // fail.
    bool textColour = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 20; ++x)
            textColour = textColour || At(x, y) == RGB(0, 0, 128);
    EXPECT_TRUE(textColour);
}

TEST_F(Gdi, TheOpaqueCellHoldsAllOfTheText) {
    // Background mode and text colour are left alone: the test counts on a new DC being opaque
    // with black text.
    for (int font : {SYSTEM_FONT, ANSI_VAR_FONT}) {
        SCOPED_TRACE(font);
        RECT all{0, 0, 40, 30};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        HGDIOBJ old = SelectObject(dc, GetStockObject(font));
        SetBkColor(dc, RGB(192, 192, 192));
        RECT r{0, 0, 40, 30};
        int height = DrawText(dc, "yes", &r, DT_SINGLELINE);
        SelectObject(dc, old);
        // The rightmost black pixel shows how far the letters reach. A background narrower than
        // that would leave white between or beside the strokes, which the second pair of loops
        // looks for.
        int inkRight = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 40; ++x)
                if (At(x, y) == RGB(0, 0, 0))
                    inkRight = std::max(inkRight, x);
        // Without this a text that was not drawn would leave inkRight at -1 and the check below
        // would pass over no pixels.
        ASSERT_GT(inkRight, 5);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x <= inkRight; ++x)
                ASSERT_NE(At(x, y), RGB(255, 255, 255)) << x << "," << y;
    }
}

TEST_F(Gdi, DrawIconAppliesTheMaskThenTheColours) {
    IconImage image;
    image.width = 2;
    image.height = 1;
    // Picture pixels have red in the high byte, a COLORREF has it in the low one, so 0xFF0000 here
    // must come out as RGB(255, 0, 0). The left pixel is black and would show if the mask were
    // ignored.
    image.pixels = {0x000000, 0xFF0000}; // 0x00RRGGBB
    image.mask = {true, false};          // left: transparent, right: the red colour
    HICON icon = CreateIconFromImage(image);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RECT r{0, 0, 4, 4};
    FillRect(dc, &r, green);
    DeleteObject(green);
    ASSERT_TRUE(DrawIcon(dc, 1, 1, icon));
    EXPECT_EQ(At(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(At(2, 1), RGB(255, 0, 0));
    EXPECT_TRUE(DestroyIcon(icon));
    // The handle is dead after DestroyIcon, and drawing with it must fail by its result.
    EXPECT_FALSE(DrawIcon(dc, 1, 1, icon));
}

TEST_F(Gdi, BitBltCopiesABitmapThroughAMemoryDc) {
    BitmapImage image;
    image.width = 3;
    image.height = 2;
    image.bitCount = 4;
    // Rows follow each other from the top, so pixel (x, y) is entry y * 3 + x. Copied to (10, 5),
    // entry 4, the black one, lands on (11, 6).
    image.pixels = {0x000080, 0xFFFFFF, 0x000080, 0xC0C0C0, 0x000000, 0xC0C0C0};
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.Attach(CreateBitmapFromImage(image)));
    BITMAP info;
    ASSERT_EQ(bitmap.GetObject(sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap.Handle());
    // In MM_TEXT a logical unit is one pixel, so DPtoLP below leaves the size at 3 x 2.
    SetMapMode(memory, GetMapMode(dc));
    EXPECT_EQ(GetMapMode(memory), MM_TEXT);
    POINT size{info.bmWidth, info.bmHeight};
    ASSERT_TRUE(DPtoLP(dc, &size, 1));
    ASSERT_TRUE(BitBlt(dc, 10, 5, size.x, size.y, memory, 0, 0, SRCCOPY));
    // The bitmap must leave the memory DC before it can be deleted at the end.
    SelectObject(memory, old);
    DeleteDC(memory);
    EXPECT_EQ(At(10, 5), RGB(0, 0, 128));
    EXPECT_EQ(At(11, 6), RGB(0, 0, 0));
    EXPECT_EQ(At(12, 6), RGB(192, 192, 192));
    EXPECT_EQ(At(13, 6), RGB(255, 255, 255));
    EXPECT_TRUE(bitmap.DeleteObject());
}

// Blits and icons that reach past the destination's edges draw the part inside; a blit within
// one image whose source and destination overlap copies the source as it was.
TEST_F(Gdi, BlitsAndIconsAtTheEdgesAndOverlapping) {
    BitmapImage art;
    art.width = art.height = 4;
    art.bitCount = 32;
    // Sixteen different colours, so a pixel taken from the wrong place cannot pass for the right
    // one. The largest factor is 16 and no channel runs into the next.
    for (int k = 0; k < 16; ++k)
        art.pixels.push_back(Rgb(0x010203 * (k + 1)));
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.Attach(CreateBitmapFromImage(art)));
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap.Handle());
    auto artAt = [&](int x, int y) {
        const Rgb c = art.pixels[size_t(y * 4 + x)];
        return RGB(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
    };
    // The target spans x 38 to 41 and y -2 to 1, of which x 38 and 39 and y 0 and 1 exist. The
    // source shifts along with the cut: (38, 0) takes art pixel (0, 2).
    ASSERT_TRUE(BitBlt(dc, 38, -2, 4, 4, memory, 0, 0, SRCCOPY)); // top-right corner
    EXPECT_EQ(At(38, 0), artAt(0, 2));
    EXPECT_EQ(At(39, 1), artAt(1, 3));
    // The source runs out after two columns and two rows; the target beyond that keeps its white.
    ASSERT_TRUE(BitBlt(dc, 0, 10, 4, 4, memory, 2, 2, SRCCOPY)); // the source's last 2 x 2
    EXPECT_EQ(At(0, 10), artAt(2, 2));
    EXPECT_EQ(At(1, 11), artAt(3, 3));
    EXPECT_EQ(At(2, 10), RGB(255, 255, 255));
    SelectObject(memory, old);
    DeleteDC(memory);

    ASSERT_TRUE(BitBlt(dc, 0, 20, 4, 4, dc, 0, 10, SRCCOPY)); // copy the pair of rows away
    // Row 21 is both source and target. Copied row by row from the top it would be overwritten
    // before it was read, and (0, 22) would show artAt(2, 2) instead of artAt(2, 3).
    ASSERT_TRUE(BitBlt(dc, 0, 21, 2, 2, dc, 0, 20, SRCCOPY)); // one row down onto itself
    EXPECT_EQ(At(0, 21), artAt(2, 2));
    EXPECT_EQ(At(0, 22), artAt(2, 3));
    // The same trap sideways: copied from the left, column 1 would be lost and (2, 20) would
    // repeat artAt(2, 2).
    ASSERT_TRUE(BitBlt(dc, 1, 20, 2, 2, dc, 0, 20, SRCCOPY)); // one column right onto itself
    EXPECT_EQ(At(1, 20), artAt(2, 2));
    EXPECT_EQ(At(2, 20), artAt(3, 2));

    IconImage icon;
    icon.width = icon.height = 2;
    icon.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
    icon.mask = {false, false, false, true};
    HICON h = CreateIconFromImage(icon);
    // With the left column at x -1, the icon's right column lands on x 0: green at the top and the
    // masked pixel below it.
    ASSERT_TRUE(DrawIcon(dc, -1, 28, h)); // only the top-right pixel lands
    EXPECT_EQ(At(0, 28), RGB(0, 255, 0));
    EXPECT_EQ(At(0, 29), RGB(255, 255, 255)); // the mask keeps the screen
    EXPECT_TRUE(DestroyIcon(h));
}

// A paint DC draws within its window's clip: text clipped to its rectangle stays inside the
// part of the window the painter may draw.
TEST(PaintDc, TextStaysInsideThePaintersClip) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read, and the DC is deleted before
        // the painter it draws through goes away.
        QPainter painter(&image);
        painter.setClipRect(QRect(0, 0, 20, 30));
        HDC paint = detail::CreatePaintDC(&painter, detail::SystemFont());
        // The box spans the full width while the clip is the left half, so it must be the clip
        // that stops the text.
        RECT box{0, 0, 40, 30};
        DrawText(paint, "WWWWWWWWWW", &box, DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_EQ(GetPixel(paint, 1, 1), 0xFFFFFFFFu); // no pixels to read back
        DeleteDC(paint);
    }
    bool inkLeft = false, inkRight = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                (x < 20 ? inkLeft : inkRight) = true;
    // This shows that text was drawn at all; without it an empty picture would pass.
    EXPECT_TRUE(inkLeft);
    EXPECT_FALSE(inkRight);
}

TEST_F(Gdi, PicturesOfTheResourceLibrary) {
    // A result below 32 is the error range of the 16-bit LoadLibrary.
    HINSTANCE library = LoadLibrary(HALVUI_DLL);
    if (library < 32)
        GTEST_SKIP() << "HALVUI.DLL is not built";
    HICON icon = LoadIcon(library, 1001);
    ASSERT_NE(icon, nullptr);
    HBITMAP tile = LoadBitmap(library, 1001);
    ASSERT_NE(tile, nullptr);
    BITMAP info;
    GetObject(tile, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 22);
    // An id that is not in the library gives null, not some other picture.
    EXPECT_EQ(LoadBitmap(library, 999), nullptr);
    DestroyIcon(icon);
    DeleteObject(tile);
    FreeLibrary(library);
}

} // namespace
} // namespace win::testing

namespace win::testing {
namespace {

// A text in the System font, black on white, as a picture of its inked pixels.
struct Ink {
    // Trimming makes two texts compare by shape alone, wherever the ink sits in the image.
    std::vector<std::string> rows; // '#' and '.', trimmed to the ink's box
    bool operator==(const Ink&) const = default;
};

Ink Draw(const std::string& text) {
    HDC dc = CreateImageDC(80, 24);
    RECT r{2, 2, 78, 22};
    DrawText(dc, text, &r, DT_SINGLELINE | DT_NOPREFIX);
    // These bounds are inclusive. If nothing is drawn, top stays above bottom and rows stays
    // empty.
    int left = 80, right = -1, top = 24, bottom = -1;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    Ink ink;
    for (int y = top; y <= bottom; ++y) {
        std::string row;
        for (int x = left; x <= right; ++x)
            row += GetPixel(dc, x, y) == RGB(255, 255, 255) ? '.' : '#';
        ink.rows.push_back(row);
    }
    DeleteDC(dc);
    return ink;
}

TEST(SystemFont, EveryLookAlikeGlyphIsDistinctAndCrisp) {
    Ink i = Draw("i");
    ASSERT_FALSE(i.rows.empty());
    // The dot of the i is there: a blank row between it and the stem.
    bool gap = false;
    // The box is trimmed to the ink, so its first and last rows hold some; a blank row can lie
    // only between them.
    for (size_t y = 1; y + 1 < i.rows.size(); ++y)
        gap = gap || i.rows[y].find('#') == std::string::npos;
    EXPECT_TRUE(gap) << "the i has lost its dot";
    // "rn" against "m" checks the spacing as well: the two letters must not run together.
    for (auto [a, b] :
         {std::pair{"i", "l"}, std::pair{"l", "I"}, std::pair{"I", "1"}, std::pair{"l", "1"},
          std::pair{"i", "I"}, std::pair{"rn", "m"}, std::pair{"O", "0"}})
        EXPECT_FALSE(Draw(a) == Draw(b)) << a << " and " << b << " look the same";
    // No smoothing: every pixel is ink or paper.
    HDC dc = CreateImageDC(80, 24);
    RECT r{2, 2, 78, 22};
    DrawText(dc, "Exabyte 60i", &r, DT_SINGLELINE);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            ASSERT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255)) << x << "," << y;
        }
    DeleteDC(dc);
}

} // namespace
} // namespace win::testing
