// Icon (.ico) and bitmap (.bmp) files of 4 bits per pixel in the standard 16-colour palette.
#pragma once

#include "tools/halvart/picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace halvart {

// A standard .ico file holding one image: a 40-byte BITMAPINFOHEADER (height doubled), the
// 16-entry palette, the colour rows and the AND mask rows, both bottom-up and padded to 4 bytes.
// Transparent pixels get mask bit 1 and colour 0. Throws ArtError for a size beyond 1-256.
std::vector<uint8_t> EncodeIco(const Picture& picture);

// A standard .bmp file: BITMAPFILEHEADER, BITMAPINFOHEADER, the 16-entry palette and the rows,
// bottom-up, uncompressed, padded to 4 bytes. Throws ArtError for a transparent pixel.
std::vector<uint8_t> EncodeBmp(const Picture& picture);

// A decoded file: the pixels as palette indexes (kTransparent where an icon's mask is set) and
// the palette the file carries.
struct Dib {
    Picture picture;
    std::array<Rgb, 16> palette{};
};

// Read back files of the forms above (any size, 4 bits per pixel, uncompressed). Throws ArtError
// naming `name` for anything else or for a file cut short.
Dib DecodeIco(const std::vector<uint8_t>& bytes, const std::string& name);
Dib DecodeBmp(const std::vector<uint8_t>& bytes, const std::string& name);

} // namespace halvart
