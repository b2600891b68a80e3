// The PNG writer, through Qt's image classes.
#include "tools/halvart/png.h"

#include "tools/halvart/files.h"

#include <algorithm>
#include <cstdio>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace halvart {

namespace {

// Turns a palette picture into PNG or SVG and hands the finished bytes to WriteFile. Both PNG
// entry points check their range first, then have Enlarged build an image in which each art pixel
// becomes a square block, and Save encodes it. The transparent value is tested before the palette
// lookup, since as -1 it is no valid index. The SVG writer needs no Qt image and builds its text
// straight from the palette indexes.
QImage Enlarged(const Picture& picture, int scale) {
    QImage image(picture.width * scale, picture.height * scale, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            int value = picture.At(x / scale, y / scale);
            image.setPixel(x, y,
                           value == kTransparent ? 0x00000000u : 0xFF000000u | kPalette[value]);
        }
    return image;
}

// Encodes into memory first, so a failed encoding throws before the target file is touched. The
// view given to WriteFile points into `bytes`, which lives until the call returns.
void Save(const QImage& image, const std::string& pngPath) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw ArtError(pngPath + ": cannot encode the picture as PNG");
    WriteFile(pngPath, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace

void WritePng(const Picture& picture, int scale, const std::string& pngPath) {
    if (scale < 1 || scale > 16)
        throw ArtError("bad --scale " + std::to_string(scale) + ": expected 1 to 16");
    Save(Enlarged(picture, scale), pngPath);
}

void WritePngOfSize(const Picture& picture, int size, const std::string& pngPath) {
    // An empty picture stops here too: its limit is 0, which any size from 1 up exceeds, so the
    // divisions by `longest` below never divide by zero.
    if (size < 1 || size > 16 * std::max(picture.width, picture.height))
        throw ArtError("bad --size " + std::to_string(size) + ": expected 1 to 16 times the art");
    const int longest = std::max(picture.width, picture.height);
    if (size % longest == 0) {
        Save(Enlarged(picture, size / longest), pngPath);
        return;
    }
    // Between whole multiples: the next larger enlargement, smoothed down to the size.
    const QImage large = Enlarged(picture, std::min(16, size / longest + 1));
    // For 32x32 art at size 48, 48 / 32 + 1 = 2 gives a 64x64 image, smoothed down to 48x48. The
    // aspect ratio is kept, so `size` is the length of the longer side.
    Save(large.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation), pngPath);
}

void WriteSvg(const Picture& picture, const std::string& svgPath) {
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      std::to_string(picture.width) + "\" height=\"" +
                      std::to_string(picture.height) + "\" viewBox=\"0 0 " +
                      std::to_string(picture.width) + " " + std::to_string(picture.height) +
                      "\" shape-rendering=\"crispEdges\">\n";
    // One rectangle for each run of a colour along a row.
    for (int y = 0; y < picture.height; ++y) {
        // No step in the loop header: x jumps to the end of each run at the bottom of the body.
        for (int x = 0; x < picture.width;) {
            const int value = picture.At(x, y);
            int end = x + 1;
            while (end < picture.width && picture.At(end, y) == value)
                ++end;
            if (value != kTransparent) {
                // Room for '#', six hex digits and the terminating null; the mask below keeps the
                // number to six digits.
                char colour[8];
                std::snprintf(colour, sizeof colour, "#%06X", kPalette[value] & 0xFFFFFFu);
                svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                       "\" width=\"" + std::to_string(end - x) + "\" height=\"1\" fill=\"" +
                       colour + "\"/>\n";
            }
            x = end;
        }
    }
    svg += "</svg>\n";
    WriteFile(svgPath, svg);
}

} // namespace halvart
