// DIB decoding for icons and bitmaps.
#include "platform/win/kernel/resource_images.h"

#include "platform/win/kernel/byte_cursor_p.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace win {
namespace {

// Decodes uncompressed DIBs into top-down pixels, and finds icons and bitmaps among a PE image's
// resources. ReadDib does the shared work: it checks the header, loads the palette, and resolves
// each row to colours. DecodeBitmap takes its image as it is, while DecodeIconImage goes on from
// bitsEnd to read the mask behind the colours. An icon lookup first picks one image's id from the
// group and then decodes that image. Failures at any stage give nothing rather than a partial
// picture.
constexpr uint32_t kBiRgb = 0;
constexpr int32_t kMaxSide = 16384;
// 4194304 pixels, or 2048 by 2048. This bounds the memory that a header can ask for, which
// kMaxSide alone would let reach 16384 by 16384.
constexpr uint64_t kMaxPixels = uint64_t{1} << 22;

struct Dib {
    BitmapImage image;
    size_t bitsEnd = 0; // offset just past the colour bits
};

// Bytes in a stored row, rounded up to a multiple of four: 33 pixels of 1 bit need 8 bytes, 10
// pixels of 24 bits need 32.
uint64_t Stride(int width, int bitCount) {
    return (uint64_t(width) * bitCount + 31) / 32 * 4;
}

// The palette indexes of one row of 1, 2, 4 or 8 bits a pixel, leftmost pixel in the high bits.
void UnpackIndexes(const uint8_t* row, int width, int bitCount, uint8_t* out) {
    if (bitCount == 8) {
        std::memcpy(out, row, size_t(width));
        return;
    }
    if (bitCount == 4) { // the library's own pictures: two pixels a byte
        for (int x = 0; x + 1 < width; x += 2, ++row) {
            out[x] = *row >> 4;
            out[x + 1] = *row & 0x0F;
        }
        // An odd width leaves one pixel in the high half of a last byte, which row points at after
        // the loop.
        if (width % 2)
            out[width - 1] = *row >> 4;
        return;
    }
    const int perByte = 8 / bitCount;
    const uint8_t mask = uint8_t((1u << bitCount) - 1);
    for (int x = 0; x < width; ++row) {
        const uint8_t byte = *row;
        // At 1 bit the shifts run from 7 down to 0. The test of x stops inside the last byte when
        // the width does not fill it.
        for (int k = 0; k < perByte && x < width; ++k, ++x)
            out[x] = uint8_t(byte >> (8 - bitCount * (k + 1))) & mask;
    }
}

// Reads a DIB's header, palette and colour bits. The header's height is heightFactor times the
// image's: 2 for icons, whose mask follows the colours.
std::optional<Dib> ReadDib(std::span<const uint8_t> data, int heightFactor) {
    ByteCursor cursor(data);
    uint32_t headerSize = cursor.U32();
    int32_t width = cursor.I32();
    int32_t storedHeight = cursor.I32();
    cursor.Skip(2); // planes
    uint16_t bitCount = cursor.U16();
    uint32_t compression = cursor.U32();
    cursor.Skip(12); // image size, resolution
    uint32_t colorsUsed = cursor.U32();
    // One test of the cursor covers all the reads above, so no field may be used before it.
    if (!cursor.Ok() || headerSize < 40 || compression != kBiRgb)
        return std::nullopt;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return std::nullopt;
    // Bottom-up rows are the rule; a negative height means top-down, never for an icon.
    bool topDown = storedHeight < 0;
    // Widened before the sign is turned, since -2147483648 has no positive counterpart in 32 bits.
    int64_t height = storedHeight < 0 ? -int64_t{storedHeight} : storedHeight;
    if (topDown && heightFactor != 1)
        return std::nullopt;
    // An icon with a stored height of 64 is 32 rows high; an odd height cannot hold equal colour
    // and mask parts.
    if (height % heightFactor != 0)
        return std::nullopt;
    height /= heightFactor;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        uint64_t(width) * uint64_t(height) > kMaxPixels)
        return std::nullopt;

    uint32_t paletteSize = colorsUsed;
    if (bitCount <= 8) {
        // A count of 0 stands for the full palette, 16 entries at 4 bits.
        if (paletteSize == 0)
            paletteSize = 1u << bitCount;
        if (paletteSize > (1u << bitCount))
            return std::nullopt;
    } else if (paletteSize > 256) {
        return std::nullopt;
    }

    Dib dib;
    BitmapImage& image = dib.image;
    image.width = width;
    image.height = static_cast<int>(height);
    image.bitCount = bitCount;
    // The palette starts where the header says it ends, which may be beyond the 40 bytes of the
    // basic header.
    cursor.Seek(headerSize);
    for (uint32_t i = 0; i < paletteSize && cursor.Ok(); ++i) {
        // The three reads happen in the order written, matching the stored order of blue, green,
        // red.
        uint8_t b = cursor.U8(), g = cursor.U8(), r = cursor.U8();
        cursor.Skip(1);
        image.palette.push_back(Rgb{r} << 16 | Rgb{g} << 8 | b);
    }
    uint64_t stride = Stride(width, bitCount);
    auto bits = cursor.Take(stride * height);
    // Checked before the pixel buffers are made, so data that is too short costs no large
    // allocation, and the rows below lie within bits.
    if (!cursor.Ok())
        return std::nullopt;
    dib.bitsEnd = cursor.Offset();

    size_t count = size_t(width) * size_t(height);
    image.pixels.resize(count);
    if (bitCount <= 8)
        image.indexes.resize(count);
    // A palette of every index the bit count can give, so that a row resolves without a check
    // per pixel: indexes past the stored palette show black.
    std::vector<Rgb> colours(image.palette);
    if (bitCount <= 8)
        colours.resize(size_t{1} << bitCount, 0);
    for (int y = 0; y < image.height; ++y) {
        // In a bottom-up image of 32 rows, output row 0 comes from stored row 31.
        size_t stored = topDown ? y : image.height - 1 - y;
        const uint8_t* row = bits.data() + stored * stride;
        uint8_t* indexes = bitCount <= 8 ? image.indexes.data() + size_t(y) * width : nullptr;
        Rgb* pixels = image.pixels.data() + size_t(y) * width;
        if (bitCount <= 8) {
            UnpackIndexes(row, width, bitCount, indexes);
            for (int x = 0; x < width; ++x)
                pixels[x] = colours[indexes[x]];
        } else {
            const size_t step = bitCount / 8;
            // Bytes are blue, green, red; at 32 bits the fourth is stepped over and its content
            // dropped.
            for (int x = 0; x < width; ++x, row += step)
                pixels[x] = Rgb{row[2]} << 16 | Rgb{row[1]} << 8 | row[0];
        }
    }
    return dib;
}

} // namespace

std::optional<BitmapImage> DecodeBitmap(std::span<const uint8_t> data) {
    auto dib = ReadDib(data, 1);
    if (!dib)
        return std::nullopt;
    return std::move(dib->image);
}

std::optional<IconImage> DecodeIconImage(std::span<const uint8_t> data) {
    auto dib = ReadDib(data, 2);
    if (!dib)
        return std::nullopt;
    const BitmapImage& colours = dib->image;
    // The mask has 1 bit a pixel and its own row padding, whatever the colours use: 4 bytes a row
    // for a width of 32, 8 for 48.
    uint64_t stride = Stride(colours.width, 1);
    ByteCursor cursor(data, dib->bitsEnd);
    auto bits = cursor.Take(stride * colours.height);
    if (!cursor.Ok())
        return std::nullopt;

    IconImage icon;
    icon.width = colours.width;
    icon.height = colours.height;
    icon.bitCount = colours.bitCount;
    icon.pixels = colours.pixels;
    icon.mask.resize(icon.pixels.size());
    std::vector<uint8_t> row(size_t(icon.width));
    for (int y = 0; y < icon.height; ++y) {
        // Mask rows can be taken as bottom-up because ReadDib refuses a top-down icon. Each bit
        // becomes one byte, 0 or 1.
        UnpackIndexes(bits.data() + size_t(icon.height - 1 - y) * stride, icon.width, 1,
                      row.data());
        std::copy(row.begin(), row.end(), icon.mask.begin() + std::ptrdiff_t(y) * icon.width);
    }
    return icon;
}

// Prefers the first 32 by 32 image of 16 colours, then the first 32 by 32 one, then the first
// entry. With id 1 at 16 by 16, id 2 at 32 by 32 in 8 bits and id 3 at 32 by 32 in 4 bits, the
// result is 3; without id 3 it is 2.
std::optional<uint16_t> PickIconFromGroup(std::span<const uint8_t> group) {
    ByteCursor cursor(group);
    uint16_t reserved = cursor.U16();
    uint16_t type = cursor.U16();
    uint16_t count = cursor.U16();
    if (!cursor.Ok() || reserved != 0 || type != 1 || count == 0)
        return std::nullopt;
    std::optional<uint16_t> first, firstOfSize, best;
    for (uint16_t i = 0; i < count && !best; ++i) {
        uint8_t width = cursor.U8();
        uint8_t height = cursor.U8();
        uint8_t colours = cursor.U8();
        cursor.Skip(3); // reserved, planes
        uint16_t bitCount = cursor.U16();
        cursor.Skip(4); // bytes in the image
        uint16_t id = cursor.U16();
        // A group cut short before a best match refuses the whole group, even when an earlier
        // entry would have served. Entries after a best match are not read.
        if (!cursor.Ok())
            return std::nullopt;
        if (!first)
            first = id;
        if (width == 32 && height == 32) {
            if (!firstOfSize)
                firstOfSize = id;
            // Either field is enough to mark 16 colours.
            if (bitCount == 4 || colours == 16)
                best = id;
        }
    }
    return best ? best : firstOfSize ? firstOfSize : first;
}

// The group resource holds only a directory, so two lookups are needed: the group by its id, then
// the icon by the id chosen from it.
std::optional<IconImage> FindIconImage(const PeImage& image, uint16_t groupId) {
    auto group = image.FindResource(RT_GROUP_ICON, groupId);
    if (!group)
        return std::nullopt;
    auto id = PickIconFromGroup(*group);
    if (!id)
        return std::nullopt;
    auto data = image.FindResource(RT_ICON, *id);
    if (!data)
        return std::nullopt;
    return DecodeIconImage(*data);
}

std::optional<BitmapImage> FindBitmapImage(const PeImage& image, uint16_t id) {
    auto data = image.FindResource(RT_BITMAP, id);
    if (!data)
        return std::nullopt;
    return DecodeBitmap(*data);
}

} // namespace win
