// Icon and bitmap decoding, on DIBs and icon groups built byte by byte.
#include "platform/win/kernel/resource_images.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Low byte first, and bits above the lower 16 are dropped. Put32 builds on it with the low word
// first.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The defaults describe a valid 3 x 2 bitmap with 4 bits per pixel and a full palette, so a test
// states just the field it is about.
struct DibHeader {
    int32_t width = 3;
    int32_t height = 2;
    uint16_t bitCount = 4;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    uint32_t headerSize = 40;
};

// Writes the 40 bytes of fields and then sizes the block by the claimed header size, within
// limits: a claim of 12 still yields 40 bytes, 124 adds 84 zeros, and 4000 yields 124 bytes, far
// fewer than it claims.
std::vector<uint8_t> Header(const DibHeader& h) {
    std::vector<uint8_t> out;
    Put32(out, h.headerSize);
    Put32(out, static_cast<uint32_t>(h.width));
    Put32(out, static_cast<uint32_t>(h.height));
    Put16(out, 1);
    Put16(out, h.bitCount);
    Put32(out, h.compression);
    // Image size and the two resolutions; the size may be zero for uncompressed data.
    for (int i = 0; i < 3; ++i)
        Put32(out, 0);
    Put32(out, h.colorsUsed);
    Put32(out, 0);
    // Header sizes beyond the largest known one are claims the data does not back.
    out.resize(std::clamp<uint32_t>(h.headerSize, 40, 124), 0);
    return out;
}

void Append(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A palette of n entries: entry i is RGB(i, 2i, 3i).
void Palette(std::vector<uint8_t>& out, int n) {
    // Entries are stored blue, green, red and a spare byte, so the red value i comes third. The
    // casts wrap at 256.
    for (int i = 0; i < n; ++i)
        Append(out, {uint8_t(3 * i), uint8_t(2 * i), uint8_t(i), 0});
}
// Must match the bytes written by Palette, including the wrap: entry 200 has green 400 - 256 = 144
// and blue 600 - 512 = 88, which gives 0xC89058.
win::Rgb PaletteColour(int i) {
    return win::Rgb(i & 0xFF) << 16 | win::Rgb(2 * i & 0xFF) << 8 | win::Rgb(3 * i & 0xFF);
}

struct DepthCase {
    uint16_t bitCount;
    std::vector<uint8_t> rows;    // bottom row first, each padded to four bytes
    std::vector<uint8_t> indexes; // top row first; empty for true colour
    std::vector<win::Rgb> pixels; // top row first
};

TEST(ResourceImagesTest, DecodesEachDepthBottomUp) {
    auto p = PaletteColour;
    // In the 4-bit case, 12 30 is the bottom row 1, 2, 3 and AB C0 the top row, which comes first
    // in the result. At 24 bits, nine bytes are padded to twelve, and the bytes 1, 2, 3 are blue,
    // green and red, hence 0x030201. The 99 in each 32-bit pixel must not appear in the result.
    const DepthCase cases[] = {
        {1,
         {0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0},
         {0, 1, 0, 1, 0, 1},
         {p(0), p(1), p(0), p(1), p(0), p(1)}},
        {4,
         {0x12, 0x30, 0, 0, 0xAB, 0xC0, 0, 0},
         {0xA, 0xB, 0xC, 1, 2, 3},
         {p(10), p(11), p(12), p(1), p(2), p(3)}},
        {8,
         {7, 8, 9, 0, 200, 201, 255, 0},
         {200, 201, 255, 7, 8, 9},
         {p(200), p(201), p(255), p(7), p(8), p(9)}},
        {24,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0},
         {},
         {0x0C0B0A, 0x0F0E0D, 0x121110, 0x030201, 0x060504, 0x090807}},
        {32,
         {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 10, 11, 12, 99, 13, 14, 15, 99, 16, 17, 18, 99},
         {},
         {0x0C0B0A, 0x0F0E0D, 0x121110, 0x030201, 0x060504, 0x090807}},
    };
    for (const DepthCase& c : cases) {
        DibHeader h;
        h.bitCount = c.bitCount;
        auto data = Header(h);
        // Only the indexed depths have a palette, here with all 2^n entries; for true colour the
        // rows follow the header directly.
        if (c.bitCount <= 8)
            Palette(data, 1 << c.bitCount);
        data.insert(data.end(), c.rows.begin(), c.rows.end());
        auto bitmap = win::DecodeBitmap(data);
        ASSERT_TRUE(bitmap) << c.bitCount;
        EXPECT_EQ(3, bitmap->width);
        EXPECT_EQ(2, bitmap->height);
        EXPECT_EQ(c.bitCount, bitmap->bitCount);
        EXPECT_EQ(c.bitCount <= 8 ? size_t(1) << c.bitCount : 0, bitmap->palette.size());
        EXPECT_EQ(c.indexes, bitmap->indexes) << c.bitCount;
        EXPECT_EQ(c.pixels, bitmap->pixels) << c.bitCount;
    }
}

TEST(ResourceImagesTest, DecodesTopDownRowsAndAShortPalette) {
    DibHeader h;
    // A negative height means the top row is stored first, so the indexes come back in the order
    // they are written below.
    h.height = -2;
    h.bitCount = 8;
    // Just two entries are stored and the rows start right behind them. A reader that expected 256
    // entries would run out of data.
    h.colorsUsed = 2;
    auto data = Header(h);
    Palette(data, 2);
    Append(data, {0, 1, 5, 0, 1, 0, 1, 0});
    auto bitmap = win::DecodeBitmap(data);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 5, 1, 0, 1}), bitmap->indexes);
    // Index 5 lies past the palette of two and shows black.
    EXPECT_EQ(
        (std::vector<win::Rgb>{0, PaletteColour(1), 0, PaletteColour(1), 0, PaletteColour(1)}),
        bitmap->pixels);
}

TEST(ResourceImagesTest, ReadsALargerHeaderAsItsFirstFortyBytes) {
    DibHeader h;
    // The palette starts at offset 124, not 40. Reading it from 40 would shift the rows as well,
    // and the indexes would come out wrong.
    h.headerSize = 124; // BITMAPV5HEADER
    auto data = Header(h);
    Palette(data, 16);
    Append(data, {0x12, 0x30, 0, 0, 0xAB, 0xC0, 0, 0});
    auto bitmap = win::DecodeBitmap(data);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ((std::vector<uint8_t>{0xA, 0xB, 0xC, 1, 2, 3}), bitmap->indexes);
}

TEST(ResourceImagesTest, RefusesWhatItCannotDecode) {
    struct Case {
        const char* name;
        DibHeader header;
        // Enough for the default header: two rows of 3 pixels at 4 bits, each padded to four
        // bytes.
        size_t bitsBytes = 8;
    };
    // Applies one change to a valid header, so a case is refused for that change and not for a
    // second defect.
    auto with = [](auto change) {
        DibHeader h;
        change(h);
        return h;
    };
    const Case cases[] = {
        {"RLE8", with([](DibHeader& h) { h.compression = 1; })},
        {"RLE4", with([](DibHeader& h) { h.compression = 2; })},
        {"bit fields", with([](DibHeader& h) { h.compression = 3; })},
        {"16 bits per pixel", with([](DibHeader& h) { h.bitCount = 16; })},
        {"2 bits per pixel", with([](DibHeader& h) { h.bitCount = 2; })},
        {"core header", with([](DibHeader& h) { h.headerSize = 12; })},
        {"header larger than the data", with([](DibHeader& h) { h.headerSize = 4000; })},
        {"no width", with([](DibHeader& h) { h.width = 0; })},
        {"negative width", with([](DibHeader& h) { h.width = -3; })},
        {"no height", with([](DibHeader& h) { h.height = 0; })},
        {"lowest height", with([](DibHeader& h) { h.height = INT32_MIN; })},
        {"too wide", with([](DibHeader& h) {
             // A row of 16385 pixels at 4 bits takes 8196 bytes. They are all supplied, so the
             // refusal must come from the width and not from missing data.
             h.width = 16385;
             h.height = 1;
         }),
         8196},
        {"too many pixels", with([](DibHeader& h) {
             // 1025 rows of 2048 bytes need 2,099,200 bytes, and more than that is supplied. Each
             // side is below the width refused above, so it is the product, 4,198,400 pixels, that
             // is too large.
             h.width = 4096;
             h.height = 1025;
         }),
         1 << 22},
        {"palette larger than the depth allows", with([](DibHeader& h) { h.colorsUsed = 17; })},
        {"bits cut short", DibHeader{}, 7},
    };
    for (const Case& c : cases) {
        auto data = Header(c.header);
        // Writes as many entries as the header claims, or the full 16. The case with 17 thus has
        // its palette complete, and only the claim exceeds what 4 bits can index.
        Palette(data, c.header.colorsUsed ? c.header.colorsUsed : 16);
        data.resize(data.size() + c.bitsBytes, 0);
        EXPECT_FALSE(win::DecodeBitmap(data)) << c.name;
    }
}

// A 3 x 2 icon image: 4-bit colours, then the mask.
std::vector<uint8_t> IconData(int32_t storedHeight, size_t maskBytes = 8) {
    // The stored height counts colour and mask rows together, so 4 is the right value for two
    // rows. Other values change the header alone; the data stays the same.
    DibHeader h;
    h.height = storedHeight;
    auto data = Header(h);
    Palette(data, 16);
    Append(data, {0x12, 0x30, 0, 0, 0xAB, 0xC0, 0, 0});
    // Bottom row first, like the colours: the top row is 101 and the bottom row 010, which read
    // from the top gives the mask expected below.
    std::vector<uint8_t> mask = {0b01000000, 0, 0, 0, 0b10100000, 0, 0, 0};
    // At most 8 mask bytes may be asked for, since the range must stay inside the vector.
    data.insert(data.end(), mask.begin(), mask.begin() + maskBytes);
    return data;
}

TEST(ResourceImagesTest, DecodesAnIconImageWithItsMask) {
    auto icon = win::DecodeIconImage(IconData(4));
    ASSERT_TRUE(icon);
    EXPECT_EQ(3, icon->width);
    // Half of the stored height of 4.
    EXPECT_EQ(2, icon->height);
    EXPECT_EQ(4, icon->bitCount);
    auto p = PaletteColour;
    EXPECT_EQ((std::vector<win::Rgb>{p(10), p(11), p(12), p(1), p(2), p(3)}), icon->pixels);
    EXPECT_EQ((std::vector<bool>{true, false, true, false, true, false}), icon->mask);
}

TEST(ResourceImagesTest, RefusesBrokenIconImages) {
    // The missing byte is only padding of the last mask row, and the image is refused all the
    // same.
    EXPECT_FALSE(win::DecodeIconImage(IconData(4, 7))) << "mask cut short";
    // Three rows cannot be split evenly between colours and mask.
    EXPECT_FALSE(win::DecodeIconImage(IconData(3))) << "odd stored height";
    EXPECT_FALSE(win::DecodeIconImage(IconData(-4))) << "top-down";
    // Read as a DIB, the first four bytes would be a header size of 0x474E5089, far beyond the
    // data.
    const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    EXPECT_FALSE(win::DecodeIconImage(png)) << "PNG image";
}

struct GroupEntry {
    uint8_t width, height, colours;
    uint16_t bitCount, id;
};

// Builds the group as it is stored in a module: a 6-byte header and 14 bytes per image, ending in
// a 16-bit resource id where an .ico file has a 32-bit offset. Type 1 is icons, 2 is cursors.
std::vector<uint8_t> Group(std::initializer_list<GroupEntry> entries, uint16_t type = 1) {
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, type);
    Put16(out, static_cast<uint16_t>(entries.size()));
    for (const GroupEntry& e : entries) {
        Append(out, {e.width, e.height, e.colours, 0});
        Put16(out, 1);
        Put16(out, e.bitCount);
        // A placeholder for the image's size; the picker is given the group alone and has no image
        // to compare it with.
        Put32(out, 1000);
        Put16(out, e.id);
    }
    return out;
}

TEST(ResourceImagesTest, PicksTheIconImageForA16ColourDisplay) {
    EXPECT_EQ(7, win::PickIconFromGroup(Group({{32, 32, 16, 4, 7}})));
    // The 32 x 32 image with 4 bits wins over the same size with 8 bits, although it comes last.
    EXPECT_EQ(8, win::PickIconFromGroup(
                     Group({{16, 16, 16, 4, 5}, {32, 32, 0, 8, 6}, {32, 32, 16, 4, 8}})));
    // Size counts before depth: the 32 x 32 image is taken although only the small one has 4 bits.
    EXPECT_EQ(6, win::PickIconFromGroup(Group({{16, 16, 16, 4, 5}, {32, 32, 0, 8, 6}})));
    // Both images are 16 pixels away from 32, and the one with 4 bits is chosen.
    EXPECT_EQ(5, win::PickIconFromGroup(Group({{16, 16, 16, 4, 5}, {48, 48, 0, 8, 6}})));
}

TEST(ResourceImagesTest, RefusesBrokenIconGroups) {
    // One entry makes 20 bytes; dropping the last one takes the high byte of its id.
    auto cut = Group({{32, 32, 16, 4, 7}});
    cut.pop_back();
    EXPECT_FALSE(win::PickIconFromGroup(cut)) << "entry cut short";
    // A complete header with a count of zero leaves nothing to pick.
    EXPECT_FALSE(win::PickIconFromGroup(Group({}))) << "no images";
    EXPECT_FALSE(win::PickIconFromGroup(Group({{32, 32, 16, 4, 7}}, 2))) << "a cursor group";
    // No bytes at all, not even the header that holds the count.
    EXPECT_FALSE(win::PickIconFromGroup({})) << "empty";
}

} // namespace
