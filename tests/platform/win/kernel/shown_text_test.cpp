// Text from shared files as it is shown: control characters escaped, UTF-8 kept, one short line.
#include "platform/win/kernel/shown_text.h"

#include <gtest/gtest.h>

TEST(ShownText, ControlCharactersAreEscapedAndTextIsKept) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"WS-ENG-4", "WS-ENG-4"},
        {"\x1b]0;owned\a\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
        {"a\tb\r\nc\x7f", "a\\tb\\r\\nc\\x7f"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"}, // UTF-8 as it is
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"}, // a C1 control in UTF-8
        {"\x9b"
         "31m \xe9",
         "\\x9b31m \\xe9"},                                      // bytes of no sequence
        {"\xe2\x82", "\\xe2\\x82"},                              // a sequence cut short
        {"\xc0\xaf \xed\xa0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"}, // overlong, a surrogate
        {"SALES/SYS:\\KEELVANE\\NLM", "SALES/SYS:\\KEELVANE\\NLM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, win::ShownText(c.text)) << c.text;
}

TEST(ShownText, ALongTextIsCutAndSaysHowLongItWas) {
    const std::string huge(900 * 1024, 'h');
    const std::string shown = win::ShownText(huge);
    EXPECT_EQ(std::string(win::kShownTextLimit, 'h') + "... (921600 bytes)", shown);
    EXPECT_EQ("abc... (5 bytes)", win::ShownText("abcde", 3));
    EXPECT_EQ("abc", win::ShownText("abc", 3));
}
