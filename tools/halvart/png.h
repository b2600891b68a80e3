// A picture as a PNG with an alpha channel, enlarged pixel by pixel: the program's icon for a
// desktop, made from the same art as the resource library's icons.
#pragma once

#include "tools/halvart/picture.h"

#include <string>

namespace halvart {

// Writes `picture` `scale` times enlarged (1-16) to `pngPath`; transparent pixels stay
// transparent. Throws ArtError naming the file.
void WritePng(const Picture& picture, int scale, const std::string& pngPath);

// Writes `picture` at `size` pixels square: enlarged whole pixels at a time where the size is a
// multiple of the art's, else the next larger enlargement smoothed down (16, 24, 48).
void WritePngOfSize(const Picture& picture, int size, const std::string& pngPath);

// Writes `picture` as SVG, one rectangle per run of a colour in a row: the scalable icon.
void WriteSvg(const Picture& picture, const std::string& svgPath);

} // namespace halvart
