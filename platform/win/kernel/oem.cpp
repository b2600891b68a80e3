// Code page 437 conversions.
#include "platform/win/kernel/oem.h"

#include "platform/win/kernel/text.h"
#include "platform/win/kernel/utf8_p.h"

#include <array>
#include <utility>

namespace win {
namespace {

// 0x80-0xFF of code page 437; the lower half is ASCII.
constexpr std::array<char16_t, 128> high = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};

// Look-alikes in 1252 for the characters of 437 that 1252 lacks (box drawing is handled apart).
constexpr std::pair<char16_t, char> bestFit[] = {
    {0x03B1, 'a'},    {0x0393, 'G'}, {0x03C0, 'p'}, {0x03A3, 'S'}, {0x03C3, 's'},    {0x03C4, 't'},
    {0x03A6, 'F'},    {0x0398, 'T'}, {0x03A9, 'O'}, {0x03B4, 'd'}, {0x221E, '8'},    {0x03C6, 'f'},
    {0x03B5, 'e'},    {0x2229, 'n'}, {0x2261, '='}, {0x2265, '>'}, {0x2264, '<'},    {0x2248, '~'},
    {0x2219, '\xB7'}, {0x221A, 'v'}, {0x207F, 'n'}, {0x20A7, 'P'}, {0x2310, '\xAC'},
};

// Only plain straight strokes count here, single or double. A stroke with a branch, such as
// 0x2524, is left to IsBoxJoint.
bool IsVerticalLine(char16_t code) {
    return code == 0x2502 || code == 0x2551;
}
bool IsHorizontalLine(char16_t code) {
    return code == 0x2500 || code == 0x2550;
}
// The range also takes in the straight lines, so this test has to come after the two line tests;
// otherwise 0x2500 would turn into '+' instead of '-'. It stops before 0x2580, where the block
// characters begin.
bool IsBoxJoint(char16_t code) {
    return code >= 0x2500 && code < 0x2580;
}

// Tries the closest match first: an exact 1252 character, then the table of look-alikes, then the
// shape of a box character.
char AnsiLookAlike(char16_t code) {
    std::string ansi = AnsiFromUtf16(std::u16string_view(&code, 1));
    // No entry of high is a question mark itself, so "?" can only mean that the conversion found
    // no equivalent.
    if (ansi != "?")
        return ansi[0];
    for (const auto& [from, to] : bestFit) {
        if (from == code)
            return to;
    }
    if (IsVerticalLine(code))
        return '|';
    if (IsHorizontalLine(code))
        return '-';
    if (IsBoxJoint(code))
        return '+';
    return '?';
}

// Built on the first call and kept from then on, so the searches in AnsiLookAlike run once for
// each of the 128 upper bytes and a conversion costs one lookup per byte.
const std::array<char, 128>& AnsiTable() {
    static const std::array<char, 128> table = [] {
        std::array<char, 128> out{};
        for (size_t i = 0; i < high.size(); ++i)
            out[i] = AnsiLookAlike(high[i]);
        return out;
    }();
    return table;
}

// Searches high backwards, from code to position: 0x00E9 stands at index 2, so it gives byte 0x82.
// Codes above 0xFFFF match no entry and end as '?'.
char OemFromCode(char32_t code) {
    if (code < 0x80)
        return static_cast<char>(code);
    for (size_t i = 0; i < high.size(); ++i) {
        if (high[i] == code)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

void OemToAnsi(std::string& text) {
    const auto& table = AnsiTable();
    for (char& c : text) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would fail
        // the test below and stay unconverted. Byte 0xC4 gives index 0x44, which holds 0x2500, and
        // so becomes '-'.
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            c = table[byte - 0x80];
    }
}

std::string Utf8FromOem(std::string_view oem) {
    std::string out;
    // A lower bound only: each byte from 0x80 up grows to two or three bytes of UTF-8.
    out.reserve(oem.size());
    for (char c : oem) {
        unsigned char byte = static_cast<unsigned char>(c);
        detail::AppendUtf8(out, byte < 0x80 ? byte : high[byte - 0x80]);
    }
    return out;
}

std::string OemFromUtf8(std::string_view utf8) {
    return detail::FromUtf8(utf8, OemFromCode);
}

} // namespace win
