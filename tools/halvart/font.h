// The dialog font: a bitmap font drawn as text art, and its conversion to a TrueType file whose
// outlines are the pixels themselves, so that at its own size (16 pixels) it renders exactly the
// drawn bitmaps with no smoothing.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace halvart {

inline constexpr int kFontHeight = 16; // rows of every glyph
inline constexpr int kFontAscent = 13; // rows above the baseline

struct Glyph {
    int advance = 0;               // pixels, the width of every row
    std::vector<std::string> rows; // '#' ink, '.' paper, top to bottom
};

struct BitmapFont {
    std::map<char32_t, Glyph> glyphs; // by character
};

// Parses the font art: "glyph C" (or "glyph space") then 16 rows of equal width. Lines starting
// with ';' are comments; blank lines between glyphs are skipped. Throws ArtError naming the file
// and line: a row of another width, a character other than '#' and '.', a glyph twice or short.
BitmapFont ParseFont(std::string_view text, const std::string& name);

// The font as a TrueType file: one rectangle a run of ink, 64 units a pixel (an em of 1024 is the
// 16-pixel cell), the ascent and descent of the cell, and the family and style names given.
std::string EncodeTrueType(const BitmapFont& font, const std::string& family,
                           const std::string& style);

} // namespace halvart
