// The SHA-256 digest of bytes, as 64 lower-case hex digits: how the program tells whether a file
// on a server still holds the bytes it wrote or found there.
#pragma once

#include <string>
#include <string_view>

namespace win {

std::string Sha256Hex(std::string_view bytes);

} // namespace win
