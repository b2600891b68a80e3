// Our .ico and .bmp files as another reader sees them: Qt's image readers.
#include "tools/halvart/dib.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace halvart;

namespace {

// Naming the format ties the read to that one Qt reader instead of leaving Qt to pick one. Bytes
// it can't decode give a null image, which ExpectSamePixels checks first.
QImage Load(const std::vector<uint8_t>& bytes, const char* format) {
    return QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qsizetype>(bytes.size())),
                            format);
}

// Every palette colour once, and transparent pixels for the icon.
Picture AllColours(int width, int height, bool withHoles) {
    // The holes don't cost the icon a colour: in row 0, x = 0 turns transparent, but colour 0
    // comes back at x = 16.
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Set(x, y, withHoles && (x + 2 * y) % 7 == 0 ? kTransparent : (x + y) % 16);
    return picture;
}

// The size assertions must come before the loop, which reads the image at the picture's
// coordinates.
void ExpectSamePixels(const Picture& picture, const QImage& image) {
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(picture.width, image.width());
    ASSERT_EQ(picture.height, image.height());
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            QRgb pixel = image.pixel(x, y);
            if (picture.At(x, y) == kTransparent) {
                EXPECT_EQ(0, qAlpha(pixel)) << x << "," << y;
            } else {
                EXPECT_EQ(255, qAlpha(pixel)) << x << "," << y;
                // QRgb carries alpha in its top byte, so the mask leaves the 0xRRGGBB value to
                // compare with the palette entry.
                EXPECT_EQ(kPalette[picture.At(x, y)], pixel & 0xFFFFFF) << x << "," << y;
            }
        }
}

} // namespace

TEST(QtReader, ReadsOurIconWithItsMask) {
    Picture icon = AllColours(32, 32, true);
    ExpectSamePixels(icon, Load(EncodeIco(icon), "ICO"));
}

TEST(QtReader, ReadsOurBitmap) {
    Picture bitmap = AllColours(20, 10, false);
    ExpectSamePixels(bitmap, Load(EncodeBmp(bitmap), "BMP"));
}
