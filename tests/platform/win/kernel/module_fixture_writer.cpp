// Writes the icon and bitmap files of the test library into the folder named on the command line.
#include "tests/platform/win/kernel/module_fixture_art.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace module_fixture;

void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Describes one picture to be written. The callbacks take x and y with y counted from the top,
// whatever row order the file uses.
struct Dib {
    int width;
    int height;
    int bitCount;
    // Entries are 0xRRGGBB. There may be fewer than the depth allows, and none at 24 bits.
    std::vector<uint32_t> palette;
    std::function<uint32_t(int, int)> value; // index, or 0xRRGGBB at 24 bits
    std::function<bool(int, int)> mask;      // icons only
    bool topDown = false;
    uint32_t compression = 0;
};

// Rounds a row up to whole 32-bit units: 9 pixels of 1 bit take 4 bytes, 5 pixels of 8 bits take
// 8, and 3 pixels of 24 bits take 12.
int Stride(int width, int bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

// Lays out header, palette, colour rows and, for icons, mask rows. Both file kinds embed this
// block and put their own header in front.
std::vector<uint8_t> DibBytes(const Dib& dib) {
    std::vector<uint8_t> out;
    // An empty std::function converts to false, so leaving the mask out is what makes a picture a
    // bitmap.
    bool icon = static_cast<bool>(dib.mask);
    Put32(out, 40);
    Put32(out, dib.width);
    // An icon's stored height counts colour and mask rows together, 64 for a 32-pixel image. A
    // negative height marks rows stored from the top.
    int storedHeight = icon ? 2 * dib.height : dib.topDown ? -dib.height : dib.height;
    Put32(out, static_cast<uint32_t>(storedHeight));
    Put16(out, 1);
    Put16(out, dib.bitCount);
    Put32(out, dib.compression);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    // Zero means a full palette of 2^n entries. A palette of three at 8 bits differs from 256, so
    // 3 is written; without it a reader would take pixel data for palette entries.
    Put32(out, dib.bitCount <= 8 && dib.palette.size() != (1u << dib.bitCount)
                   ? static_cast<uint32_t>(dib.palette.size())
                   : 0);
    Put32(out, 0);
    for (uint32_t colour : dib.palette) {
        out.push_back(colour & 0xFF);
        out.push_back((colour >> 8) & 0xFF);
        out.push_back((colour >> 16) & 0xFF);
        out.push_back(0);
    }
    if (dib.compression != 0) {
        // A few RLE4 runs and the end of the bitmap: the reader must not try to decode them.
        for (uint8_t byte : {0x04, 0x12, 0x00, 0x01})
            out.push_back(byte);
        return out;
    }
    int stride = Stride(dib.width, dib.bitCount);
    for (int stored = 0; stored < dib.height; ++stored) {
        // Bottom-up storage starts with the last row: for a height of 22, stored row 0 is y = 21.
        int y = dib.topDown ? stored : dib.height - 1 - stored;
        // The row starts zeroed at full stride, which gives zero padding and lets the packed
        // depths OR their pixels in.
        std::vector<uint8_t> row(stride);
        for (int x = 0; x < dib.width; ++x) {
            uint32_t v = dib.value(x, y);
            if (dib.bitCount == 24) {
                row[3 * x] = v & 0xFF;
                row[3 * x + 1] = (v >> 8) & 0xFF;
                row[3 * x + 2] = (v >> 16) & 0xFF;
            } else {
                int bit = x * dib.bitCount;
                // The leftmost pixel goes into the highest bits. At 4 bits x = 0 is shifted by 4
                // and x = 1 by 0; at 8 bits the shift is 0. An index too large for the depth would
                // spill into its neighbour.
                row[bit / 8] |= static_cast<uint8_t>(v << (8 - dib.bitCount - bit % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    // The mask has one bit per pixel and a stride of its own, and its rows run bottom-up.
    if (icon) {
        int maskStride = Stride(dib.width, 1);
        for (int stored = 0; stored < dib.height; ++stored) {
            int y = dib.height - 1 - stored;
            std::vector<uint8_t> row(maskStride);
            for (int x = 0; x < dib.width; ++x)
                if (dib.mask(x, y))
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps 0x0A bytes from being expanded on Windows. A failed open leaves the stream
    // in a failed state, so the check after the write covers it too.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteBitmap(const std::string& path, const Dib& dib) {
    std::vector<uint8_t> body = DibBytes(dib);
    std::vector<uint8_t> file = {'B', 'M'};
    Put32(file, static_cast<uint32_t>(14 + body.size()));
    Put32(file, 0);
    // The offset of the pixels: file header, DIB header and palette. For the 16-colour tile that
    // is 14 + 40 + 64 = 118.
    Put32(file, static_cast<uint32_t>(14 + 40 + 4 * dib.palette.size()));
    file.insert(file.end(), body.begin(), body.end());
    return Write(path, file);
}

bool WriteIcon(const std::string& path, const std::vector<Dib>& images) {
    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, static_cast<uint32_t>(images.size()));
    // Image data begins after the 6-byte header and one 16-byte entry per image, at 38 for two.
    // The offset then advances by each body's size, so the bodies must be appended in the same
    // order as their entries.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    std::vector<std::vector<uint8_t>> bodies;
    for (const Dib& dib : images) {
        bodies.push_back(DibBytes(dib));
        file.push_back(static_cast<uint8_t>(dib.width));
        file.push_back(static_cast<uint8_t>(dib.height));
        // The colour count is a single byte: 16 fits for 4 bits, but 256 does not, so 8 bits and
        // more store 0.
        file.push_back(dib.bitCount < 8 ? static_cast<uint8_t>(1 << dib.bitCount) : 0);
        file.push_back(0);
        Put16(file, 1);
        Put16(file, dib.bitCount);
        Put32(file, static_cast<uint32_t>(bodies.back().size()));
        Put32(file, offset);
        offset += static_cast<uint32_t>(bodies.back().size());
    }
    for (const auto& body : bodies)
        file.insert(file.end(), body.begin(), body.end());
    return Write(path, file);
}

std::vector<uint32_t> Greys() {
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 256; ++i)
        palette.push_back(i << 16 | i << 8 | i);
    return palette;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    std::vector<uint32_t> vga(std::begin(kVga), std::end(kVga));
    Dib small{16, 16, 8, Greys(), SmallIconIndex, [](int x, int) { return x < 4; }};
    Dib large{32, 32, 4, vga, IconIndex, IconMask};
    Dib tile{16, 22, 4, vga, TileIndex, {}};
    Dib mono{9, 3, 1, {0x000000, 0xFFFFFF}, MonoIndex, {}};
    Dib bytes{5, 4, 8, {std::begin(kBytePalette), std::end(kBytePalette)}, ByteIndex, {}};
    Dib bottomUp{3, 2, 24, {}, TrueColour, {}};
    Dib topDown = bottomUp;
    topDown.topDown = true;
    // The compression is set on an otherwise ordinary 4-bit picture. DibBytes then writes its
    // fixed runs and does not call the pixel function.
    Dib rle{4, 4, 4, vga, TileIndex, {}};
    rle.compression = 2;
    // The first write that fails stops the rest and gives exit code 1; a wrong argument count
    // gives 2.
    bool ok = WriteIcon(folder + "/fixture.ico", {small, large}) &&
              WriteBitmap(folder + "/tile.bmp", tile) && WriteBitmap(folder + "/mono.bmp", mono) &&
              WriteBitmap(folder + "/bytes.bmp", bytes) &&
              WriteBitmap(folder + "/bottomup.bmp", bottomUp) &&
              WriteBitmap(folder + "/topdown.bmp", topDown) &&
              WriteBitmap(folder + "/rle.bmp", rle);
    return ok ? 0 : 1;
}
