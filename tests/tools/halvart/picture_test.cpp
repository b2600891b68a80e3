// Text art: the legend, comments, the badge overlay and the messages for malformed files.
#include "tests/support/param_name.h"
#include "tools/halvart/picture.h"

#include <gtest/gtest.h>

using namespace halvart;

// Feeds short pieces of text art to the parser and compares pixels, sizes and complete error
// messages. Valid art is checked for its legend, for what is skipped and for a round trip through
// FormatArt, while a table of malformed art drives one parameterised test. The badge tests use the
// same notation for both input and expected result, so they depend on the parser being right. In
// this first test the legend's order is the palette order, with the transparent mark last.
TEST(TextArt, ReadsEveryLegendCharacterAsItsPaletteIndex) {
    Picture picture = ParseArt("KrgybmcslRGYBMCW.\n", "a.txt", Transparency::Allowed);
    ASSERT_EQ(17, picture.width);
    ASSERT_EQ(1, picture.height);
    for (int index = 0; index < 16; ++index)
        EXPECT_EQ(index, picture.At(index, 0));
    EXPECT_EQ(kTransparent, picture.At(16, 0));
}

TEST(TextArt, SkipsCommentsBlankLinesAndTrailingBlanks) {
    // Mixes both kinds of line end with a trailing blank and a trailing tab; what remains must be
    // exactly 2 x 2.
    Picture picture =
        ParseArt("# a comment\r\nKR \r\n\n# another\nWb\t\n", "a.txt", Transparency::Refused, 2, 2);
    EXPECT_EQ((std::vector<int>{Black, Red, White, DarkBlue}), picture.pixels);
}

TEST(TextArt, FormattedArtReadsBackTheSame) {
    Picture picture(3, 2, Cyan);
    picture.Set(0, 0, kTransparent);
    picture.Set(2, 1, DarkYellow);
    // A line break in the comment must start a new "# " line, or "of comment" would be read as a
    // picture row.
    std::string text = FormatArt(picture, "two lines\nof comment");
    EXPECT_EQ("# two lines\n# of comment\n.CC\nCCy\n", text);
    EXPECT_EQ(picture, ParseArt(text, "a.txt", Transparency::Allowed));
}

struct MalformedArt {
    const char* text;
    Transparency transparency;
    // 0 leaves the size open: the first row then sets the width, as in the first case, where "KK"
    // makes the expected width 2.
    int width, height;
    const char* message;
};

class MalformedTextArt : public testing::TestWithParam<MalformedArt> {};

TEST_P(MalformedTextArt, FailsNamingFileAndLine) {
    const MalformedArt& art = GetParam();
    try {
        ParseArt(art.text, "icon.txt", art.transparency, art.width, art.height);
        FAIL() << "accepted: " << art.text;
    } catch (const ArtError& error) {
        // The whole message is compared, so changing the wording means changing the table.
        EXPECT_EQ(std::string(art.message), error.what());
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextArt, MalformedTextArt,
    testing::Values(
        MalformedArt{"KK\nK\n", Transparency::Allowed, 0, 0,
                     "icon.txt:2: row is 1 pixels wide, expected 2"},
        MalformedArt{"# c\nKKK\n", Transparency::Allowed, 2, 1,
                     "icon.txt:2: row is 3 pixels wide, expected 2"},
        MalformedArt{"KK\nKx\n", Transparency::Allowed, 0, 0,
                     "icon.txt:2:2: unknown character 'x' (legend: KrgybmcslRGYBMCW and .)"},
        MalformedArt{"K K\n", Transparency::Allowed, 0, 0,
                     "icon.txt:1:2: unknown character 0x20 (legend: KrgybmcslRGYBMCW and .)"},
        MalformedArt{"K.\n", Transparency::Refused, 0, 0,
                     "icon.txt:1:2: '.' (transparent) is allowed in icons only"},
        MalformedArt{"KK\nKK\n\nKK\n", Transparency::Allowed, 2, 2,
                     "icon.txt:4: too many rows: the picture is 2 rows high"},
        MalformedArt{"KK\n# end\n", Transparency::Allowed, 2, 3,
                     "icon.txt:1: the picture ends after 1 rows, expected 3"},
        MalformedArt{"# only a comment\n\n", Transparency::Allowed, 0, 0,
                     "icon.txt: no picture rows"}),
    [](const testing::TestParamInfo<MalformedArt>& info) {
        // The message less the file name all cases share.
        return test_support::ParamName(std::string_view(info.param.message).substr(8), info.index);
    });

TEST(Badge, CoversTheTopRightCornerExceptWhereTransparent) {
    Picture base(4, 3, LightGrey);
    Picture badge = ParseArt("R.\nRR\n", "badge.txt", Transparency::Allowed);
    // The badge starts at column 4 - 2 = 2. Its "R." leaves the grey pixel at (3, 0) showing, and
    // "RR" covers columns 2 and 3 of the second row.
    Picture result = AddBadge(base, badge);
    EXPECT_EQ(ParseArt("llRl\nllRR\nllll\n", "expected", Transparency::Refused), result);
}

TEST(Badge, LargerThanThePictureIsRefused) {
    // One column too many is enough, although the badge is only one row high.
    EXPECT_THROW(AddBadge(Picture(4, 4), Picture(5, 1)), ArtError);
}
