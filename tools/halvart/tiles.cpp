// The SCSI id tiles.
#include "tools/halvart/tiles.h"

#include <algorithm>

namespace halvart {

namespace {

// A colour or a checkerboard of two.
struct Fill {
    int even;
    int odd;
    // Neighbours across and down differ in parity, which makes the checkerboard: DarkBlue and Blue
    // give DarkBlue at (1, 1) and Blue at (2, 1). A plain colour has the same value in both
    // fields.
    int At(int x, int y) const { return (x + y) % 2 == 0 ? even : odd; }
};

// The shadow colours the bevel's top and left bands, the face the area inside it. The border and
// the light bands are the same for every changer.
struct RowColours {
    Fill shadow;
    Fill face;
};

// By changer number 0-7.
constexpr std::array<RowColours, 8> kRows = {{
    {{Grey, Grey}, {LightGrey, LightGrey}},
    {{DarkRed, DarkRed}, {Red, Red}},
    {{DarkGreen, DarkGreen}, {Green, Green}},
    {{DarkYellow, DarkYellow}, {Yellow, Yellow}},
    {{DarkMagenta, DarkMagenta}, {Magenta, Magenta}},
    {{DarkBlue, Blue}, {Cyan, Cyan}},
    {{DarkMagenta, Blue}, {Magenta, Cyan}},
    {{Grey, DarkCyan}, {LightGrey, Cyan}},
}};

// The bevel's thickness in pixels, counted inward from the one-pixel border.
constexpr int kBand = 2;

std::string Where(const std::string& name, int line) {
    return name + ":" + std::to_string(line) + ": ";
}

} // namespace

DigitFont ParseDigitFont(std::string_view text, const std::string& name) {
    DigitFont font;
    std::array<bool, 8> seen{};
    int current = -1; // the digit whose rows are being read
    int rowsRead = 0;
    int headerLine = 0;
    int lineNumber = 0;
    // A glyph's end shows only in what follows it, so this runs at the next header and again after
    // the last line. Before the first header current is -1 and nothing is checked.
    auto finishGlyph = [&] {
        if (current >= 0 && rowsRead != kGlyphHeight)
            throw ArtError(Where(name, headerLine) + "digit " + std::to_string(current) + " has " +
                           std::to_string(rowsRead) + " rows, expected " +
                           std::to_string(kGlyphHeight));
    };
    for (const TextLine& textLine : SplitLines(text)) {
        lineNumber = textLine.number;
        const std::string_view line = textLine.text;
        // Comments start with ';' here because '#' is ink.
        if (line.empty() || line.front() == ';')
            continue;

        if (line.starts_with("digit ")) {
            finishGlyph();
            // SplitLines has cut trailing blanks, so one character must remain: "digit 3" leaves
            // "3".
            std::string_view number = line.substr(6);
            if (number.size() != 1 || number[0] < '0' || number[0] > '7')
                throw ArtError(Where(name, lineNumber) + "expected \"digit N\" with N from 0 to 7");
            current = number[0] - '0';
            if (seen[current])
                throw ArtError(Where(name, lineNumber) + "digit " + std::to_string(current) +
                               " appears twice");
            seen[current] = true;
            // These pixels are 0 for paper and 1 for ink, not palette indexes; MakeTile picks the
            // colour.
            font[current] = Picture(kGlyphWidth, kGlyphHeight, 0);
            rowsRead = 0;
            headerLine = lineNumber;
            continue;
        }
        if (current < 0)
            throw ArtError(Where(name, lineNumber) + "a glyph row before the first \"digit N\"");
        if (rowsRead == kGlyphHeight)
            throw ArtError(Where(name, lineNumber) + "digit " + std::to_string(current) +
                           " has more than " + std::to_string(kGlyphHeight) + " rows");
        if (line.size() != kGlyphWidth)
            throw ArtError(Where(name, lineNumber) + "glyph row is " + std::to_string(line.size()) +
                           " pixels wide, expected " + std::to_string(kGlyphWidth));
        for (int x = 0; x < kGlyphWidth; ++x) {
            if (line[x] != '#' && line[x] != '.')
                throw ArtError(Where(name, lineNumber) + "glyph rows hold '#' and '.' only");
            font[current].Set(x, rowsRead, line[x] == '#' ? 1 : 0);
        }
        ++rowsRead;
    }
    finishGlyph();
    for (int digit = 0; digit < 8; ++digit)
        if (!seen[digit])
            throw ArtError(name + ": digit " + std::to_string(digit) + " is missing");
    return font;
}

Picture MakeTile(const DigitFont& font, int changer, int scsiId) {
    // at() throws for a changer outside 0 to 7.
    const RowColours& colours = kRows.at(changer);
    // The loops below leave out the outermost rows and columns, which stay black as the border.
    Picture tile(kTileWidth, kTileHeight, Black);
    const int right = kTileWidth - 1; // the border's columns and rows
    const int bottom = kTileHeight - 1;
    for (int y = 1; y < bottom; ++y) {
        for (int x = 1; x < right; ++x) {
            // Distance into the bevel from each inner edge of the border.
            int fromLeft = x - 1, fromTop = y - 1;
            int fromRight = right - 1 - x, fromBottom = bottom - 1 - y;
            // The nearest edge decides: 0 touches the border, 1 is the second bevel pixel, and
            // from kBand on it is face. In the top right inner corner fromTop and fromRight are
            // both 0, and the light band wins.
            int ring = std::min(std::min(fromLeft, fromTop), std::min(fromRight, fromBottom));
            int value;
            if (ring >= kBand)
                value = colours.face.At(x, y);
            else if (fromRight == ring || fromBottom == ring)
                value = White; // the light band takes the mitred corner pixels, as in a sunken edge
            else
                value = colours.shadow.At(x, y);
            tile.Set(x, y, value);
        }
    }
    // The digit goes on last, over the finished background, and its paper pixels leave that
    // showing. Set checks no bounds, so the glyph's offset and size must keep it within the tile.
    const Picture& glyph = font.at(scsiId);
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
            if (glyph.At(x, y))
                tile.Set(kGlyphLeft + x, kGlyphTop + y, DarkBlue);
    return tile;
}

} // namespace halvart
