// A picture as a PNG with an alpha channel, enlarged pixel by pixel: the program's icon for a
// desktop, made from the same art as the resource library's icons.
#pragma once

#include "tools/halvart/picture.h"

#include <string>

namespace halvart {

// Writes `picture` `scale` times enlarged (1-16) to `pngPath`; transparent pixels stay
// transparent. Throws ArtError naming the file.
void WritePng(const Picture& picture, int scale, const std::string& pngPath);

} // namespace halvart
