// Icon and bitmap files of 4 bits per pixel.
#include "tools/halvart/dib.h"

namespace halvart {

namespace {

// Encodes 16-colour pictures as icon or bitmap bytes and decodes such files again. The encoders
// check the picture first and compute the sizes the headers need, then append headers, palette and
// rows to a Writer in file order, so nothing is patched afterwards. The decoders move a
// bounds-checked Reader through the same layout and share ReadInfoHeader and ReadColourRows. Icons
// differ by a doubled stored height and by mask rows that follow the colour rows.
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPaletteSize = 16 * 4;
constexpr uint32_t kFileHeaderSize = 14;
// A 6-byte directory header and one 16-byte entry, so the image starts at byte 22.
constexpr uint32_t kIconDirSize = 6 + 16;

// Bytes per row at 4 bits a pixel, rounded up to whole 32-bit words. Width 9 needs 36 bits: (36 +
// 31) / 32 = 2 words, 8 bytes.
uint32_t ColourStride(int width) {
    return ((static_cast<uint32_t>(width) * 4 + 31) / 32) * 4;
}
// The same rounding at 1 bit a pixel: width 33 gives (33 + 31) / 32 = 2 words, 8 bytes.
uint32_t MaskStride(int width) {
    return ((static_cast<uint32_t>(width) + 31) / 32) * 4;
}

// Appends little-endian values. The wider methods are built on U8, so the result does not depend
// on the host's byte order.
class Writer {
public:
    void U8(uint32_t value) { bytes.push_back(static_cast<uint8_t>(value)); }
    void U16(uint32_t value) {
        U8(value & 0xFF);
        U8(value >> 8 & 0xFF);
    }
    void U32(uint32_t value) {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    std::vector<uint8_t> bytes;
};

// A little-endian cursor over a buffer it does not own: bytes and name are references and must
// outlive it. The position never passes the end, because reads go through Need and Seek refuses
// larger offsets.
class Reader {
public:
    Reader(const std::vector<uint8_t>& bytes, const std::string& name) : bytes(bytes), name(name) {}
    // The end itself is a valid position, which the last row of a file needs; a read from there
    // fails in Need.
    void Seek(uint64_t offset) {
        if (offset > bytes.size())
            Fail("offset " + std::to_string(offset) + " lies past the end of the file");
        position = offset;
    }
    uint32_t U8() {
        Need(1);
        return bytes[position++];
    }
    uint32_t U16() {
        // The low part is read in a statement of its own because the operands of | have no fixed
        // order of evaluation. U32 does the same.
        uint32_t low = U8();
        return low | U8() << 8;
    }
    uint32_t U32() {
        uint32_t low = U16();
        return low | U16() << 16;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // Checks without moving, so a caller can test a whole block of rows before decoding it.
    void Need(uint64_t count) const {
        if (position + count > bytes.size())
            Fail("the file is cut short");
    }
    [[noreturn]] void Fail(const std::string& what) const { throw ArtError(name + ": " + what); }
    uint64_t Position() const { return position; }

private:
    const std::vector<uint8_t>& bytes;
    const std::string& name;
    uint64_t position = 0;
};

void CheckSize(const Picture& picture, int limit) {
    if (picture.width < 1 || picture.height < 1 || picture.width > limit || picture.height > limit)
        throw ArtError("a picture of " + std::to_string(picture.width) + "x" +
                       std::to_string(picture.height) + " pixels cannot be stored");
}

// storedHeight goes into the header as given: EncodeIco passes twice the picture's height. The
// fields must add up to kInfoHeaderSize, since the offsets and sizes are computed from it.
void WriteInfoHeader(Writer& out, int width, int storedHeight, uint32_t imageSize) {
    out.U32(kInfoHeaderSize);
    out.U32(static_cast<uint32_t>(width));
    out.U32(static_cast<uint32_t>(storedHeight));
    out.U16(1); // planes
    out.U16(4); // bits per pixel
    out.U32(0); // BI_RGB
    out.U32(imageSize);
    out.U32(0); // pixels per metre, horizontal and vertical
    out.U32(0);
    out.U32(16); // colours used
    out.U32(0);  // colours important: all
}

void WritePalette(Writer& out) {
    for (Rgb rgb : kPalette) {
        // Entries are stored blue, green, red and a zero byte, while Rgb holds red in the high
        // part: 0x112233 goes out as 33 22 11 00.
        out.U8(rgb & 0xFF);
        out.U8(rgb >> 8 & 0xFF);
        out.U8(rgb >> 16 & 0xFF);
        out.U8(0);
    }
}

// Colour rows bottom-up, first pixel in the high nibble; transparent pixels as colour 0.
void WriteColourRows(Writer& out, const Picture& picture) {
    uint32_t stride = ColourStride(picture.width);
    for (int y = picture.height - 1; y >= 0; --y) {
        // The row starts zeroed, so the padding and the spare nibble of an odd width are 0.
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < picture.width; ++x) {
            int value = picture.At(x, y);
            uint8_t index = value == kTransparent ? 0 : static_cast<uint8_t>(value);
            // Two pixels share a byte: indexes 3 and 10 give 0x3A.
            row[x / 2] |= x % 2 == 0 ? index << 4 : index;
        }
        out.bytes.insert(out.bytes.end(), row.begin(), row.end());
    }
}

// AND mask rows bottom-up, first pixel in the high bit; 1 = transparent.
void WriteMaskRows(Writer& out, const Picture& picture) {
    uint32_t stride = MaskStride(picture.width);
    for (int y = picture.height - 1; y >= 0; --y) {
        // Only transparent pixels set a bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y) == kTransparent)
                row[x / 8] |= 0x80 >> x % 8;
        out.bytes.insert(out.bytes.end(), row.begin(), row.end());
    }
}

// The info header and palette at the reader's position; returns width and stored height.
std::pair<int, int> ReadInfoHeader(Reader& in, std::array<Rgb, 16>& palette) {
    uint32_t size = in.U32();
    if (size != kInfoHeaderSize)
        in.Fail("the image header has " + std::to_string(size) + " bytes, not 40");
    int32_t width = in.I32();
    int32_t height = in.I32();
    uint32_t planes = in.U16();
    uint32_t bitCount = in.U16();
    uint32_t compression = in.U32();
    // The image size and the two resolutions are read only to move past them; row sizes follow
    // from width and bit depth.
    in.U32(); // image size
    in.U32();
    in.U32();
    uint32_t coloursUsed = in.U32();
    in.U32();
    // The height is the stored one, so for an icon it includes the mask. I32 keeps the sign, so a
    // top-down image with its negative height is refused here.
    if (width < 1 || width > 4096 || height < 1 || height > 8192)
        in.Fail("an image of " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels is not supported (bottom-up images only)");
    if (planes != 1 || bitCount != 4)
        in.Fail("the image has " + std::to_string(planes) + " planes of " +
                std::to_string(bitCount) + " bits, not 1 of 4");
    if (compression != 0)
        in.Fail("the image is compressed");
    // Zero stands for the full palette of the bit depth, 16 entries at 4 bits, so 16 entries are
    // read in either case.
    if (coloursUsed != 0 && coloursUsed != 16)
        in.Fail("the image has " + std::to_string(coloursUsed) + " colours, not 16");
    for (Rgb& rgb : palette) {
        uint32_t blue = in.U8();
        uint32_t green = in.U8();
        uint32_t red = in.U8();
        in.U8();
        rgb = red << 16 | green << 8 | blue;
    }
    return {width, height};
}

// Expects the reader at the first stored row, which is the picture's bottom row, and leaves it
// just after the last one. In an icon the mask starts there.
Picture ReadColourRows(Reader& in, int width, int height) {
    Picture picture(width, height);
    uint32_t stride = ColourStride(width);
    // Widened to 64 bits before multiplying; a file that is too short fails before any row is
    // decoded.
    in.Need(static_cast<uint64_t>(stride) * height);
    for (int y = height - 1; y >= 0; --y) {
        uint64_t rowStart = in.Position();
        for (int x = 0; x < width; x += 2) {
            uint32_t pair = in.U8();
            picture.Set(x, y, static_cast<int>(pair >> 4));
            // With an odd width the low nibble of the last byte is padding, not a pixel.
            if (x + 1 < width)
                picture.Set(x + 1, y, static_cast<int>(pair & 0x0F));
        }
        // Skips the padding: a row of width 9 uses 5 of its 8 bytes.
        in.Seek(rowStart + stride);
    }
    return picture;
}

} // namespace

std::vector<uint8_t> EncodeIco(const Picture& picture) {
    CheckSize(picture, 256);
    uint32_t colourSize = ColourStride(picture.width) * picture.height;
    uint32_t maskSize = MaskStride(picture.width) * picture.height;
    // The directory's size counts header and palette, the info header's only the rows. For 16x16:
    // colour 8 * 16 = 128, mask 4 * 16 = 64, image 40 + 64 + 192 = 296.
    uint32_t imageSize = kInfoHeaderSize + kPaletteSize + colourSize + maskSize;

    Writer out;
    out.U16(0); // reserved
    out.U16(1); // icon
    out.U16(1); // one image
    // Each side has one byte in the directory, so 256 is written as 0.
    out.U8(picture.width == 256 ? 0 : picture.width);
    out.U8(picture.height == 256 ? 0 : picture.height);
    out.U8(16); // colours
    out.U8(0);
    out.U16(1); // planes
    out.U16(4); // bits per pixel
    out.U32(imageSize);
    out.U32(kIconDirSize);
    WriteInfoHeader(out, picture.width, picture.height * 2, colourSize + maskSize);
    WritePalette(out);
    WriteColourRows(out, picture);
    WriteMaskRows(out, picture);
    return out.bytes;
}

std::vector<uint8_t> EncodeBmp(const Picture& picture) {
    CheckSize(picture, 4096);
    // Without a mask, WriteColourRows would silently turn transparent pixels into colour 0.
    for (int value : picture.pixels)
        if (value == kTransparent)
            throw ArtError("a bitmap has no transparent pixels");
    uint32_t colourSize = ColourStride(picture.width) * picture.height;
    // The rows start at 14 + 40 + 64 = 118.
    uint32_t offset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;

    Writer out;
    out.U8('B');
    out.U8('M');
    out.U32(offset + colourSize);
    out.U16(0);
    out.U16(0);
    out.U32(offset);
    WriteInfoHeader(out, picture.width, picture.height, colourSize);
    WritePalette(out);
    WriteColourRows(out, picture);
    return out.bytes;
}

Dib DecodeIco(const std::vector<uint8_t>& bytes, const std::string& name) {
    Reader in(bytes, name);
    // || evaluates left to right, so the reads follow the file's order.
    if (in.U16() != 0 || in.U16() != 1)
        in.Fail("not an icon file");
    if (in.U16() != 1)
        in.Fail("an icon file of one image is expected");
    in.U8(); // width and height, also in the image header
    in.U8();
    in.U8();
    in.U8();
    in.U16();
    in.U16();
    uint32_t imageSize = in.U32();
    uint32_t imageOffset = in.U32();
    // The sum is taken in 64 bits because two 32-bit fields could wrap and pass the test.
    if (static_cast<uint64_t>(imageOffset) + imageSize > bytes.size())
        in.Fail("the image lies past the end of the file");
    in.Seek(imageOffset);

    Dib dib;
    auto [width, storedHeight] = ReadInfoHeader(in, dib.palette);
    if (storedHeight % 2 != 0)
        in.Fail("the image height is not doubled for the mask");
    int height = storedHeight / 2;
    dib.picture = ReadColourRows(in, width, height);
    uint32_t stride = MaskStride(width);
    in.Need(static_cast<uint64_t>(stride) * height);
    for (int y = height - 1; y >= 0; --y) {
        uint64_t rowStart = in.Position();
        // A set mask bit replaces the colour index already decoded for that pixel. The inner bound
        // leaves out the unused bits of the last byte.
        for (int x = 0; x < width; x += 8) {
            uint32_t bits = in.U8();
            for (int bit = 0; bit < 8 && x + bit < width; ++bit)
                if (bits & 0x80 >> bit)
                    dib.picture.Set(x + bit, y, kTransparent);
        }
        in.Seek(rowStart + stride);
    }
    return dib;
}

Dib DecodeBmp(const std::vector<uint8_t>& bytes, const std::string& name) {
    Reader in(bytes, name);
    if (in.U8() != 'B' || in.U8() != 'M')
        in.Fail("not a bitmap file");
    in.U32();
    in.U32();
    uint32_t offset = in.U32();
    Dib dib;
    auto [width, height] = ReadInfoHeader(in, dib.palette);
    // The file header decides where the rows start, so a gap after the palette is skipped.
    in.Seek(offset);
    dib.picture = ReadColourRows(in, width, height);
    return dib;
}

} // namespace halvart
