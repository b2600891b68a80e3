// Code page 437 conversions.
#include "platform/win/kernel/oem.h"

#include <gtest/gtest.h>

namespace {

std::string Ansi(std::string oem) {
    win::OemToAnsi(oem);
    return oem;
}

TEST(OemToAnsi, KeepsAsciiAndMovesLettersToTheirAnsiPlace) {
    std::string ascii;
    for (int byte = 1; byte < 128; ++byte)
        ascii += static_cast<char>(byte);
    EXPECT_EQ(ascii, Ansi(ascii));
    const struct {
        const char* oem;
        const char* ansi;
    } cases[] = {
        {"C:\\SETUP\\\x81"
         "BER",
         "C:\\SETUP\\\xFC"
         "BER"},                                          // u diaeresis
        {"\x80\x87\x8E\x99\x9A", "\xC7\xE7\xC4\xD6\xDC"}, // C cedilla, c cedilla, A O U umlaut
        {"\xE1\xA4\xA5\xE6\xF8\xFD\xFF", "\xDF\xF1\xD1\xB5\xB0\xB2\xA0"},
        {"\x9B\x9C\x9D\x9F", "\xA2\xA3\xA5\x83"}, // cent, pound, yen, florin
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ansi, Ansi(c.oem)) << c.oem;
}

TEST(OemToAnsi, CharactersAnsiLacksBecomeLookAlikesOrQuestionMarks) {
    const struct {
        const char* oem;
        const char* ansi;
    } cases[] = {
        {"\xE0\xE3\xE4\xEA", "apSO"},           // alpha, pi, Sigma, Omega
        {"\xB3\xBA\xC4\xCD", "||--"},           // box lines
        {"\xDA\xBF\xC5\xC9\xCE", "+++++"},      // corners and junctions
        {"\xEC\xF2\xF3\xF7\xF9", "8><~\xB7"},   // infinity, >=, <=, approx, bullet
        {"\xB0\xB1\xB2\xDB\xFE\xF4", "??????"}, // shades, block, square, integral
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ansi, Ansi(c.oem)) << c.oem;
}

TEST(OemText, RoundTripsThroughUtf8) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(all, win::OemFromUtf8(win::Utf8FromOem(all)));
    EXPECT_EQ("\xC3\x9C"
              "ber",
              win::Utf8FromOem("\x9A"
                               "ber"));
    EXPECT_EQ("a?b", win::OemFromUtf8("a\xE2\x82\xAC"
                                      "b")); // the euro sign is not in 437
    EXPECT_EQ("??", win::OemFromUtf8("\xC3\xC3"));
}

} // namespace
