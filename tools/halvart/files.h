// Reading and writing the tool's files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace halvart {

// The whole file. Throws ArtError naming the file.
std::string ReadTextFile(const std::string& path);
std::vector<uint8_t> ReadBinaryFile(const std::string& path);

// Writes through a temporary file beside `path` and a rename, so that a failed run never leaves
// half a picture behind; creates missing parent folders. Throws ArtError naming the file.
void WriteFile(const std::string& path, std::string_view bytes);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace halvart
