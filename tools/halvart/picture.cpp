// Text art: parsing, writing and the badge overlay.
#include "tools/halvart/picture.h"

#include <cstdio>
#include <string>

namespace halvart {

namespace {

// Translates between characters and palette indexes by a character's place in kLegend. ParseArt
// walks the numbered lines of SplitLines and builds a Picture row by row, FormatArt does the
// reverse, and AddBadge combines two parsed pictures without touching text. Errors are thrown as
// ArtError at the first fault, with the position and the offending character put into words by the
// two helpers here.
std::string Where(const std::string& name, int line, int column = 0) {
    std::string where = name + ":" + std::to_string(line) + ":";
    if (column > 0)
        where += std::to_string(column) + ":";
    return where + " ";
}

std::string Describe(char c) {
    // Blanks, control characters and bytes beyond ASCII are shown in hex, so a space inside a row
    // reads 0x20. The cast below keeps a negative char from printing as eight digits.
    if (c >= 0x21 && c <= 0x7E)
        return std::string("'") + c + "'";
    char hex[8];
    snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(c));
    return hex;
}

} // namespace

// The lines are views into text, which must outlive them. Empty lines are kept so that the numbers
// match the file, but a final line end adds no extra line.
std::vector<TextLine> SplitLines(std::string_view text) {
    std::vector<TextLine> lines;
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        lines.push_back({number, line});
    }
    return lines;
}

Picture ParseArt(std::string_view text, const std::string& name, Transparency transparency,
                 int expectedWidth, int expectedHeight) {
    Picture picture;
    picture.width = expectedWidth;
    int lineNumber = 0;
    int lastRowLine = 0;
    for (const TextLine& textLine : SplitLines(text)) {
        lineNumber = textLine.number;
        const std::string_view line = textLine.text;
        // '#' is not in the legend, so no pixel row can be mistaken for a comment.
        if (line.empty() || line.front() == '#')
            continue;

        if (expectedHeight > 0 && picture.height == expectedHeight)
            throw ArtError(Where(name, lineNumber) + "too many rows: the picture is " +
                           std::to_string(expectedHeight) + " rows high");
        int width = static_cast<int>(line.size());
        if (picture.width == 0)
            picture.width = width;
        for (int x = 0; x < width; ++x) {
            char c = line[x];
            if (c == kTransparentChar) {
                if (transparency == Transparency::Refused)
                    throw ArtError(Where(name, lineNumber, x + 1) +
                                   "'.' (transparent) is allowed in icons only");
                picture.pixels.push_back(kTransparent);
                continue;
            }
            // The position found is the palette index itself: 'g' is at 2, DarkGreen.
            size_t index = kLegend.find(c);
            if (index == std::string_view::npos)
                throw ArtError(Where(name, lineNumber, x + 1) + "unknown character " + Describe(c) +
                               " (legend: " + std::string(kLegend) + " and .)");
            picture.pixels.push_back(static_cast<int>(index));
        }
        // Checked after the pixels are stored, so a bad character is reported before a bad width.
        // The throw discards the picture, which keeps pixels at width * height in any picture
        // returned.
        if (width != picture.width)
            throw ArtError(Where(name, lineNumber) + "row is " + std::to_string(width) +
                           " pixels wide, expected " + std::to_string(picture.width));
        ++picture.height;
        lastRowLine = lineNumber;
    }
    if (picture.height == 0)
        throw ArtError(name + ": no picture rows");
    // Only too few rows can get here, as an extra one was refused in the loop.
    if (expectedHeight > 0 && picture.height != expectedHeight)
        throw ArtError(Where(name, lastRowLine) + "the picture ends after " +
                       std::to_string(picture.height) + " rows, expected " +
                       std::to_string(expectedHeight));
    return picture;
}

std::string FormatArt(const Picture& picture, std::string_view comment) {
    std::string text;
    while (!comment.empty()) {
        size_t end = comment.find('\n');
        text += "# ";
        text += comment.substr(0, end);
        text += '\n';
        comment = end == std::string_view::npos ? std::string_view() : comment.substr(end + 1);
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            int value = picture.At(x, y);
            // The value must be kTransparent or 0 to 15, because the legend is indexed without a
            // check.
            text += value == kTransparent ? kTransparentChar : kLegend[value];
        }
        text += '\n';
    }
    return text;
}

Picture AddBadge(const Picture& base, const Picture& badge) {
    if (badge.width > base.width || badge.height > base.height)
        throw ArtError("the badge (" + std::to_string(badge.width) + "x" +
                       std::to_string(badge.height) + ") is larger than the picture (" +
                       std::to_string(base.width) + "x" + std::to_string(base.height) + ")");
    Picture result = base;
    // The size check above keeps this from going negative. A badge 12 wide on a base of 32 starts
    // at column 20 and ends at 31.
    int left = base.width - badge.width;
    for (int y = 0; y < badge.height; ++y)
        for (int x = 0; x < badge.width; ++x)
            if (badge.At(x, y) != kTransparent)
                result.Set(left + x, y, badge.At(x, y));
    return result;
}

} // namespace halvart
