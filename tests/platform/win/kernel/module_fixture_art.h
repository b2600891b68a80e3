// The pictures of the test library, as functions of the pixel position: the fixture writer
// draws them into .ico and .bmp files and the tests expect them back from the built DLL.
#pragma once

#include <cstdint>

namespace module_fixture {

// The 16-colour palette of Windows, in palette order.
constexpr uint32_t kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                               0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Icon 1 holds a 16 x 16 256-colour image first and a 32 x 32 16-colour one second, so that the
// group lookup has to choose; the second is the one to come back.
inline uint8_t IconIndex(int x, int y) {
    return static_cast<uint8_t>((x + 3 * y) % 16);
}
inline bool IconMask(int x, int y) {
    return (x * y) % 5 == 1;
}
inline uint8_t SmallIconIndex(int x, int y) {
    return static_cast<uint8_t>(x * 16 + y);
}

// Bitmap 1: 16 x 22, 4 bits per pixel, like the library's tiles.
inline uint8_t TileIndex(int x, int y) {
    return static_cast<uint8_t>((2 * x + y) % 16);
}
// Bitmap 2: 9 x 3, 1 bit per pixel (a row narrower than its four-byte stride).
inline uint8_t MonoIndex(int x, int y) {
    return static_cast<uint8_t>((x + y) % 2 == 0);
}
// Bitmap 3: 5 x 4, 8 bits per pixel with a palette of three: index 3 lies past it.
inline uint8_t ByteIndex(int x, int y) {
    return static_cast<uint8_t>((x + y) % 4);
}
constexpr uint32_t kBytePalette[3] = {0x102030, 0x405060, 0x708090};
// Bitmaps 4 (bottom-up) and 5 (top-down): 3 x 2, 24 bits per pixel.
inline uint32_t TrueColour(int x, int y) {
    return static_cast<uint32_t>(0x10 * (x + 1)) << 16 | static_cast<uint32_t>(0x20 * y) << 8 |
           0x33;
}
// Bitmap 6 is RLE4-compressed and must be refused.

} // namespace module_fixture
