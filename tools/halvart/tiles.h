// The SCSI id tiles: a pressed-in square per changer colour and SCSI id, from a digit font.
#pragma once

#include "tools/halvart/picture.h"

#include <array>
#include <string>
#include <string_view>

namespace halvart {

inline constexpr int kTileWidth = 16;
inline constexpr int kTileHeight = 22;
inline constexpr int kGlyphWidth = 6;
inline constexpr int kGlyphHeight = 10;
inline constexpr int kGlyphLeft = 5; // top-left pixel of the digit's box in the tile
inline constexpr int kGlyphTop = 6;

// Glyphs of the digits 0-7, each kGlyphWidth x kGlyphHeight: 1 ink, 0 none.
using DigitFont = std::array<Picture, 8>;

// Parses the digit font: lines starting with ';' are comments, blank lines are skipped; each
// glyph is a line "digit N" (N 0-7) followed by its rows of '#' (ink) and '.' (none). Every digit
// appears once. Throws ArtError naming `name` and the line.
DigitFont ParseDigitFont(std::string_view text, const std::string& name);

// The tile of changer number `changer` (0-7) for SCSI id `scsiId` (0-7): a black border, a
// two-pixel band of the row's shadow along the top and left and of white along the bottom and
// right, the face, and the digit in dark blue. Where two colours of a row alternate, pixel (x, y)
// takes the first when x + y is even.
Picture MakeTile(const DigitFont& font, int changer, int scsiId);

// The resource number of a tile: 1001 + 8 x changer number + SCSI id.
inline int TileNumber(int changer, int scsiId) {
    return 1001 + 8 * changer + scsiId;
}

} // namespace halvart
