// Windows-1252 conversions.
#include "platform/win/kernel/text.h"

#include <gtest/gtest.h>

// Checks conversion in both directions through UTF-16 and UTF-8, including input that has no
// Windows-1252 equivalent.
TEST(AnsiText, RoundTripsEveryByteThroughUtf16AndUtf8) {
    std::string all;
    // Zero is left out, and the counter is an int because an unsigned char never reaches 256.
    for (int byte = 1; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(all, win::AnsiFromUtf16(win::Utf16FromAnsi(all)));
    EXPECT_EQ(all, win::AnsiFromUtf8(win::Utf8FromAnsi(all)));
}

TEST(AnsiText, MapsTheHighBlockAsWindowsDoes) {
    EXPECT_EQ(u"\u20AC\u00E9\u2122", win::Utf16FromAnsi("\x80\xE9\x99"));
    EXPECT_EQ("\xE9t\xE9", win::AnsiFromUtf8("\xC3\xA9t\xC3\xA9"));
}

TEST(AnsiText, CharactersOutside1252BecomeQuestionMarks) {
    EXPECT_EQ("a?b", win::AnsiFromUtf16(u"a\u4E2Db"));
    // The literal is split because a b right after \xAD would be read as part of the hex escape.
    EXPECT_EQ("a?b", win::AnsiFromUtf8("a\xE4\xB8\xAD"
                                       "b"));
    EXPECT_EQ("?", win::AnsiFromUtf8("\xC3")); // cut short
}
