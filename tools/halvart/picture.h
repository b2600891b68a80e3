// Pictures in the 16 colours of the resource library, and their text art form.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace halvart {

// A colour as 0x00RRGGBB.
using Rgb = uint32_t;

// The standard 16-colour palette of Windows, in the index order every picture uses.
inline constexpr std::array<Rgb, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Palette indexes by name, for the code that composes pictures.
enum Colour : int {
    Black,
    DarkRed,
    DarkGreen,
    DarkYellow,
    DarkBlue,
    DarkMagenta,
    DarkCyan,
    Grey,
    LightGrey,
    Red,
    Green,
    Yellow,
    Blue,
    Magenta,
    Cyan,
    White,
};

// The text art legend: the character of palette index i is kLegend[i]; '.' is transparent.
inline constexpr std::string_view kLegend = "KrgybmcslRGYBMCW";
inline constexpr char kTransparentChar = '.';

// A pixel value that is no palette index: transparent (icons only).
inline constexpr int kTransparent = -1;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<int> pixels; // width * height, top row first: palette index or kTransparent

    Picture() = default;
    Picture(int width, int height, int fill = Black)
        : width(width), height(height), pixels(static_cast<size_t>(width) * height, fill) {}

    int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void Set(int x, int y, int value) { pixels[static_cast<size_t>(y) * width + x] = value; }
    bool operator==(const Picture&) const = default;
};

// A malformed input file or an impossible request; the message names the file and line.
class ArtError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Transparency { Allowed, Refused };

// The lines of a text file with their numbers (from 1), line ends and trailing blanks removed.
struct TextLine {
    int number;
    std::string_view text;
};
std::vector<TextLine> SplitLines(std::string_view text);

// Parses text art: one character a pixel, rows top to bottom, in the legend above. Lines starting
// with '#' are comments; blank lines are skipped; trailing blanks and CRs are dropped. All rows
// must be as wide as the first, or as `expectedWidth` when it is not 0; likewise the number of
// rows and `expectedHeight`. `name` is the file name used in messages. Throws ArtError.
Picture ParseArt(std::string_view text, const std::string& name, Transparency transparency,
                 int expectedWidth = 0, int expectedHeight = 0);

// The text art of a picture, each line of `comment` as a comment line first.
std::string FormatArt(const Picture& picture, std::string_view comment = {});

// `badge` laid over the top right corner of `base`; the badge's transparent pixels keep the base.
// Throws ArtError when the badge is larger than the base.
Picture AddBadge(const Picture& base, const Picture& badge);

} // namespace halvart
