// Windows-1252 conversions.
#include "platform/win/kernel/text.h"

#include "platform/win/kernel/utf8_p.h"

#include <array>

namespace win {
namespace {

// 0x80-0x9F of Windows-1252; the other bytes are Latin-1.
constexpr std::array<char16_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t FromAnsi(unsigned char byte) {
    // Only 0x80-0x9F go through the table: 0x80 gives high[0], 0x20AC, while 0xE9 stays 0xE9.
    return byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : static_cast<char16_t>(byte);
}

char ToAnsi(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    // The reverse of FromAnsi by search: 0x20AC is found at index 0 and gives 0x80. A code in
    // neither Latin-1 nor the table, 0x80 itself included, falls through to '?'.
    for (size_t i = 0; i < high.size(); ++i) {
        if (high[i] == code)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

std::u16string Utf16FromAnsi(std::string_view ansi) {
    std::u16string out;
    out.reserve(ansi.size());
    // char may be signed, so each byte is made unsigned before it is widened or compared with
    // 0x80.
    for (char c : ansi)
        out += FromAnsi(static_cast<unsigned char>(c));
    return out;
}

std::string AnsiFromUtf16(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t code = utf16[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < utf16.size()) {
            ++i; // a surrogate pair: nothing 1252 can hold
            // 0x10000 matches nothing in ToAnsi, so the two units together give one '?'. A
            // surrogate in the last position gives its own.
            code = 0x10000;
        }
        out += ToAnsi(code);
    }
    return out;
}

std::string Utf8FromAnsi(std::string_view ansi) {
    std::string out;
    // A lower bound only: byte 0x80 becomes 0x20AC, which takes three bytes in UTF-8.
    out.reserve(ansi.size());
    for (char c : ansi)
        detail::AppendUtf8(out, FromAnsi(static_cast<unsigned char>(c)));
    return out;
}

std::string AnsiFromUtf8(std::string_view utf8) {
    return detail::FromUtf8(utf8, ToAnsi);
}

} // namespace win
