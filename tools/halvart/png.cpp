// The PNG writer, through Qt's image classes.
#include "tools/halvart/png.h"

#include "tools/halvart/files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace halvart {

// Enlarges by looking up, for each output pixel, the source pixel at its coordinates divided by
// the scale: at scale 3, columns 0 to 2 all show source column 0. The image is encoded in memory
// first, so a failed encoding never reaches the output file.
void WritePng(const Picture& picture, int scale, const std::string& pngPath) {
    if (scale < 1 || scale > 16)
        throw ArtError("bad --scale " + std::to_string(scale) + ": expected 1 to 16");
    QImage image(picture.width * scale, picture.height * scale, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            int value = picture.At(x / scale, y / scale);
            // The top byte is alpha: zero for transparent, 0xFF for a palette colour, which has
            // none itself.
            image.setPixel(x, y,
                           value == kTransparent ? 0x00000000u : 0xFF000000u | kPalette[value]);
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw ArtError(pngPath + ": cannot encode the picture as PNG");
    WriteFile(pngPath, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace halvart
