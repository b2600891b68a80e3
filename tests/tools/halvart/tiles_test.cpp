// The SCSI id tiles and their digit font.
#include "tools/halvart/tiles.h"

#include "tools/halvart/files.h"

#include <gtest/gtest.h>

using namespace halvart;

namespace {

// A font whose digit d has ink at the top left and bottom right of its box, and, for digit 7,
// everywhere.
std::string TestFontText() {
    std::string text = "; test font\n";
    for (int digit = 0; digit < 8; ++digit) {
        text += "digit " + std::to_string(digit) + "\n";
        for (int row = 0; row < kGlyphHeight; ++row) {
            // The two corner marks below change nothing for digit 7, whose rows are already full.
            std::string line(kGlyphWidth, digit == 7 ? '#' : '.');
            if (row == 0)
                line[0] = '#';
            if (row == kGlyphHeight - 1)
                line[kGlyphWidth - 1] = '#';
            text += line + "\n";
        }
    }
    return text;
}

struct RowColours {
    int changer;
    int shadowEven, shadowOdd, faceEven, faceOdd; // by the parity of x + y
};

// Two-coloured areas are checkerboards. For changer 6 the face is Magenta at (3, 3), where the sum
// is even, and Cyan at (4, 3), where it is odd. Single-coloured rows name the same colour twice.
class TileRow : public testing::TestWithParam<RowColours> {
protected:
    static int Shadow(const RowColours& row, int x, int y) {
        return (x + y) % 2 == 0 ? row.shadowEven : row.shadowOdd;
    }
    static int Face(const RowColours& row, int x, int y) {
        return (x + y) % 2 == 0 ? row.faceEven : row.faceOdd;
    }
    DigitFont font = ParseDigitFont(TestFontText(), "test");
};

} // namespace

TEST_P(TileRow, HasBorderBandsFaceAndDigitInPlace) {
    const RowColours& row = GetParam();
    Picture tile = MakeTile(font, row.changer, 2);
    ASSERT_EQ(16, tile.width);
    ASSERT_EQ(22, tile.height);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(Black, tile.At(x, 0));
        EXPECT_EQ(Black, tile.At(x, 21));
    }
    for (int y = 0; y < 22; ++y) {
        EXPECT_EQ(Black, tile.At(0, y));
        EXPECT_EQ(Black, tile.At(15, y));
    }
    // Shadow along the top and left, two pixels deep.
    for (auto [x, y] : {std::pair{1, 1},
                        {2, 2},
                        {1, 2},
                        {2, 1},
                        {7, 1},
                        {7, 2},
                        {12, 2},
                        {13, 1},
                        {1, 10},
                        {2, 11},
                        {1, 19},
                        {2, 18}})
        EXPECT_EQ(Shadow(row, x, y), tile.At(x, y)) << x << "," << y;
    // White along the bottom and right; it takes the far ends of the shadow's rings.
    for (auto [x, y] : {std::pair{14, 1},
                        {13, 2},
                        {14, 2},
                        {13, 10},
                        {14, 20},
                        {13, 19},
                        {1, 20},
                        {2, 19},
                        {7, 19},
                        {7, 20}})
        EXPECT_EQ(White, tile.At(x, y)) << x << "," << y;
    // The face: 3-12 across, 3-18 down, outside the digit's ink.
    for (auto [x, y] :
         {std::pair{3, 3}, {4, 3}, {12, 3}, {3, 18}, {12, 18}, {4, 6}, {11, 15}, {10, 16}})
        EXPECT_EQ(Face(row, x, y), tile.At(x, y)) << x << "," << y;
    // Digit 2's ink at the corners of the 6 x 10 box at (5, 6).
    EXPECT_EQ(DarkBlue, tile.At(5, 6));
    // This is the last column and row of the box, 5 + 5 and 6 + 9. The face points (11, 15) and
    // (10, 16) above lie one pixel outside it, so a glyph drawn too far right or down fails there.
    EXPECT_EQ(DarkBlue, tile.At(10, 15));
}

INSTANTIATE_TEST_SUITE_P(Tiles, TileRow,
                         testing::Values(RowColours{0, Grey, Grey, LightGrey, LightGrey},
                                         RowColours{1, DarkRed, DarkRed, Red, Red},
                                         RowColours{4, DarkMagenta, DarkMagenta, Magenta, Magenta},
                                         RowColours{5, DarkBlue, Blue, Cyan, Cyan},
                                         RowColours{6, DarkMagenta, Blue, Magenta, Cyan},
                                         RowColours{7, Grey, DarkCyan, LightGrey, Cyan}),
                         [](const testing::TestParamInfo<RowColours>& info) {
                             // The changer number becomes part of the test's name, and gtest wants
                             // those names unique, so a changer can be listed only once above.
                             return "Changer" + std::to_string(info.param.changer);
                         });

TEST(Tiles, TheDigitFillsExactlyItsBox) {
    DigitFont font = ParseDigitFont(TestFontText(), "test");
    // The changer matters here: the check takes every DarkBlue pixel for ink, and a tile of
    // changer 5 has DarkBlue in its shadow too.
    Picture tile = MakeTile(font, 3, 7); // digit 7 of the test font is all ink
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inBox = x >= 5 && x < 11 && y >= 6 && y < 16;
            // Comparing the two conditions catches both a gap inside the box and ink that strays
            // outside it.
            EXPECT_EQ(inBox, tile.At(x, y) == DarkBlue) << x << "," << y;
        }
}

TEST(Tiles, NumbersRunAlongTheRowsOfChangers) {
    // Numbers start at 1001 and go up by 8 a changer and 1 an id, so changer 7 with id 7 gives
    // 1001 + 56 + 7 = 1064.
    EXPECT_EQ(1001, TileNumber(0, 0));
    EXPECT_EQ(1008, TileNumber(0, 7));
    EXPECT_EQ(1009, TileNumber(1, 0));
    EXPECT_EQ(1064, TileNumber(7, 7));
}

TEST(DigitFont, OurFontHasEightDistinctGlyphs) {
    std::string path = std::string(HALVART_ART_DIR) + "/digits.txt";
    DigitFont font = ParseDigitFont(ReadTextFile(path), path);
    // Taking only the smaller digits as the other one compares each pair once and never a glyph
    // with itself.
    for (int digit = 0; digit < 8; ++digit)
        for (int other = 0; other < digit; ++other)
            EXPECT_NE(font[digit], font[other]) << digit << " and " << other;
}

struct MalformedFont {
    std::string text;
    const char* message;
};

TEST(DigitFont, MalformedFontsFailNamingTheLine) {
    const std::string seven = [] {
        std::string text = TestFontText();
        return text.substr(0, text.find("digit 7"));
    }();
    std::string rows;
    for (int row = 0; row < 10; ++row)
        rows += "......\n";
    const MalformedFont cases[] = {
        {seven, "font.txt: digit 7 is missing"},
        {seven + "digit 7\n" + rows.substr(7), "font.txt:79: digit 7 has 9 rows, expected 10"},
        {seven + "digit 7\n" + rows + "......\n", "font.txt:90: digit 7 has more than 10 rows"},
        {seven + "digit 7\n.....\n", "font.txt:80: glyph row is 5 pixels wide, expected 6"},
        {seven + "digit 7\n..x...\n", "font.txt:80: glyph rows hold '#' and '.' only"},
        {seven + "digit 6\n", "font.txt:79: digit 6 appears twice"},
        {seven + "digit 8\n", "font.txt:79: expected \"digit N\" with N from 0 to 7"},
        {"......\n", "font.txt:1: a glyph row before the first \"digit N\""},
    };
    for (const MalformedFont& font : cases) {
        try {
            ParseDigitFont(font.text, "font.txt");
            // This records a failure without leaving the loop, so the remaining cases still run.
            // Only ArtError is caught; an exception of an unrelated type would end the test as a
            // failure.
            ADD_FAILURE() << "accepted:\n" << font.text;
        } catch (const ArtError& error) {
            // Making one side a std::string compares the text; with two char pointers EXPECT_EQ
            // would compare addresses.
            EXPECT_EQ(std::string(font.message), error.what());
        }
    }
}
