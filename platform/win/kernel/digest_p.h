// The digest's two ways, for the tests that hold them against each other.
#pragma once

#include <string>
#include <string_view>

namespace win {

// SHA-256 by the portable rounds only.
std::string PortableSha256Hex(std::string_view bytes);
// Whether Sha256Hex uses the processor's SHA instructions here.
bool Sha256HasProcessorInstructions();

} // namespace win
