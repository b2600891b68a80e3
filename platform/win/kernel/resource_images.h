// Decodes the pictures a PE resource library holds: icon groups and their images, and bitmaps,
// both as device-independent bitmaps (DIBs). Standard library only, for the fuzzer.
#pragma once

#include "platform/win/kernel/pe_image.h"
#include "platform/win/kernel/resource_types.h"

#include <cstdint>
#include <optional>
#include <span>

namespace win {

// Uncompressed DIBs of 1, 4, 8, 24 and 32 bits per pixel with a BITMAPINFOHEADER (or a larger
// header of the same start) are read. Compressed ones (RLE, bit fields, PNG), DIBs wider or
// taller than 16384 pixels or of more than 4 Mi pixels, and DIBs cut short give nullopt. A pixel
// whose index lies past its palette shows black.

// A bitmap resource (RT_BITMAP): the DIB without a file header.
std::optional<BitmapImage> DecodeBitmap(std::span<const uint8_t> data);

// An icon image resource (RT_ICON): a DIB of twice the icon's height, colours then mask.
std::optional<IconImage> DecodeIconImage(std::span<const uint8_t> data);

// The icon image an icon group (RT_GROUP_ICON) names for a 32 x 32 16-colour display: the
// first 32 x 32 image of 16 colours, else the first 32 x 32 image, else the first image.
std::optional<uint16_t> PickIconFromGroup(std::span<const uint8_t> group);

// The same, looked up in an image by number.
std::optional<IconImage> FindIconImage(const PeImage& image, uint16_t groupId);
std::optional<BitmapImage> FindBitmapImage(const PeImage& image, uint16_t id);

} // namespace win
