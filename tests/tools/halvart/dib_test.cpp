// The .ico and .bmp files: exact headers, row order and padding, the mask, and reading back.
#include "tools/halvart/dib.h"

#include <gtest/gtest.h>

using namespace halvart;

namespace {

uint32_t U16(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes.at(at) | bytes.at(at + 1) << 8;
}
uint32_t U32(const std::vector<uint8_t>& bytes, size_t at) {
    return U16(bytes, at) | U16(bytes, at + 2) << 16;
}

// The fields of a BITMAPINFOHEADER at `at`, then the standard palette after it.
void ExpectInfoHeader(const std::vector<uint8_t>& bytes, size_t at, uint32_t width, uint32_t height,
                      uint32_t imageSize) {
    EXPECT_EQ(40u, U32(bytes, at));
    EXPECT_EQ(width, U32(bytes, at + 4));
    EXPECT_EQ(height, U32(bytes, at + 8));
    EXPECT_EQ(1u, U16(bytes, at + 12)); // planes
    EXPECT_EQ(4u, U16(bytes, at + 14)); // bits per pixel
    EXPECT_EQ(0u, U32(bytes, at + 16)); // BI_RGB
    EXPECT_EQ(imageSize, U32(bytes, at + 20));
    EXPECT_EQ(16u, U32(bytes, at + 32)); // colours used
    EXPECT_EQ(0u, U32(bytes, at + 36));
    const uint8_t palette[16][4] = {
        {0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
        {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {128, 128, 128, 0},
        {192, 192, 192, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
        {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0},
    };
    for (int entry = 0; entry < 16; ++entry)
        for (int byte = 0; byte < 4; ++byte)
            EXPECT_EQ(palette[entry][byte], bytes.at(at + 40 + entry * 4 + byte))
                << "palette entry " << entry << " byte " << byte;
}

// A 32 x 32 icon with marked corners: red and white at the top left, blue at the bottom left,
// transparent at the top right.
Picture MarkedIcon() {
    Picture icon(32, 32, LightGrey);
    icon.Set(0, 0, Red);
    icon.Set(1, 0, White);
    icon.Set(0, 31, Blue);
    icon.Set(31, 0, kTransparent);
    return icon;
}

} // namespace

TEST(IconFile, HasTheIconDirectoryAndImageHeader) {
    std::vector<uint8_t> ico = EncodeIco(MarkedIcon());
    ASSERT_EQ(22u + 40 + 64 + 512 + 128, ico.size());
    EXPECT_EQ(0u, U16(ico, 0));
    EXPECT_EQ(1u, U16(ico, 2)); // icon
    EXPECT_EQ(1u, U16(ico, 4)); // one image
    EXPECT_EQ(32, ico[6]);
    EXPECT_EQ(32, ico[7]);
    EXPECT_EQ(16, ico[8]); // colours
    EXPECT_EQ(0, ico[9]);
    EXPECT_EQ(1u, U16(ico, 10));
    EXPECT_EQ(4u, U16(ico, 12));
    EXPECT_EQ(40u + 64 + 512 + 128, U32(ico, 14));
    EXPECT_EQ(22u, U32(ico, 18));
    ExpectInfoHeader(ico, 22, 32, 64, 512 + 128); // height counts colour rows and mask rows
}

TEST(IconFile, StoresRowsBottomUpWithTheMaskAfterTheColours) {
    std::vector<uint8_t> ico = EncodeIco(MarkedIcon());
    const size_t colours = 22 + 40 + 64, mask = colours + 512;
    EXPECT_EQ(0xC8, ico[colours]);                // bottom row first: blue, light grey
    EXPECT_EQ(0x9F, ico[colours + 31 * 16]);      // top row last: red, white
    EXPECT_EQ(0x80, ico[colours + 31 * 16 + 15]); // transparent pixel: colour 0
    for (int row = 0; row < 31; ++row)
        EXPECT_EQ(0u, U32(ico, mask + row * 4)) << "mask row " << row;
    EXPECT_EQ(0x01, ico[mask + 31 * 4 + 3]); // the top right pixel, last bit of the last row
}

TEST(IconFile, PadsColourAndMaskRowsToFourBytes) {
    Picture icon(20, 10, kTransparent);
    std::vector<uint8_t> ico = EncodeIco(icon);
    ASSERT_EQ(22u + 40 + 64 + 10 * 12 + 10 * 4, ico.size());
    ExpectInfoHeader(ico, 22, 20, 20, 10 * 12 + 10 * 4);
    const size_t mask = 22 + 40 + 64 + 10 * 12;
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(0xFF, ico[mask + row * 4]);
        EXPECT_EQ(0xFF, ico[mask + row * 4 + 1]);
        EXPECT_EQ(0xF0, ico[mask + row * 4 + 2]); // 20 bits of mask, then padding
        EXPECT_EQ(0x00, ico[mask + row * 4 + 3]);
    }
}

TEST(BitmapFile, HasTheFileHeaderAndPaddedBottomUpRows) {
    Picture flag(20, 10, LightGrey);
    flag.Set(0, 0, Red);
    flag.Set(19, 9, Cyan);
    std::vector<uint8_t> bmp = EncodeBmp(flag);
    ASSERT_EQ(14u + 40 + 64 + 10 * 12, bmp.size());
    EXPECT_EQ('B', bmp[0]);
    EXPECT_EQ('M', bmp[1]);
    EXPECT_EQ(bmp.size(), U32(bmp, 2));
    EXPECT_EQ(0u, U32(bmp, 6));
    EXPECT_EQ(118u, U32(bmp, 10));
    ExpectInfoHeader(bmp, 14, 20, 10, 10 * 12); // positive height: bottom-up
    const size_t rows = 118;
    EXPECT_EQ(0x8E, bmp[rows + 9]); // bottom row first, cyan last
    EXPECT_EQ(0, bmp[rows + 10]);   // padding
    EXPECT_EQ(0, bmp[rows + 11]);
    EXPECT_EQ(0x98, bmp[rows + 9 * 12]); // top row last, red first
}

TEST(BitmapFile, RefusesTransparentPixels) {
    Picture picture(2, 2, White);
    picture.Set(1, 1, kTransparent);
    EXPECT_THROW(EncodeBmp(picture), ArtError);
}

TEST(Dib, ReadsBackWhatItWrites) {
    Picture icon = MarkedIcon();
    Dib ico = DecodeIco(EncodeIco(icon), "a.ico");
    EXPECT_EQ(icon, ico.picture);
    EXPECT_EQ(kPalette, ico.palette);

    Picture bitmap(21, 3, Green); // odd width: the last byte holds one pixel
    bitmap.Set(20, 2, Magenta);
    Dib bmp = DecodeBmp(EncodeBmp(bitmap), "a.bmp");
    EXPECT_EQ(bitmap, bmp.picture);
}

TEST(Dib, DamagedFilesFailWithTheirName) {
    std::vector<uint8_t> ico = EncodeIco(MarkedIcon());
    std::vector<uint8_t> cut(ico.begin(), ico.end() - 1);
    EXPECT_THROW(
        {
            try {
                DecodeIco(cut, "cut.ico");
            } catch (const ArtError& error) {
                EXPECT_STREQ("cut.ico: the image lies past the end of the file", error.what());
                throw;
            }
        },
        ArtError);
    std::vector<uint8_t> bmp = EncodeBmp(Picture(4, 4));
    bmp[0] = 'X';
    EXPECT_THROW(DecodeBmp(bmp, "x.bmp"), ArtError);
    bmp = EncodeBmp(Picture(4, 4));
    bmp.resize(bmp.size() - 4);
    EXPECT_THROW(DecodeBmp(bmp, "short.bmp"), ArtError);
    EXPECT_THROW(DecodeIco(bmp, "short.bmp"), ArtError);
}
