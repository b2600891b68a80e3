// Helpers of the resource loader's tests: files in a throw-away folder, little-endian patching,
// and the places inside a PE image that the damage tests change.
#pragma once

#include "tests/support/temp_folder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace module_test {

namespace fs = std::filesystem;

inline std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 |
           static_cast<uint32_t>(bytes.at(at + 3)) << 24;
}
inline uint16_t Get16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}
inline void Set16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes.at(at) = value & 0xFF;
    bytes.at(at + 1) = value >> 8;
}
inline void Set32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    Set16(bytes, at, value & 0xFFFF);
    Set16(bytes, at + 2, value >> 16);
}

// File offsets of a 32-bit PE image's parts, read here independently of the loader.
struct PeLayout {
    size_t pe = 0;       // "PE\0\0"
    size_t optional = 0; // optional header
    size_t sections = 0; // section table
    uint16_t sectionCount = 0;
    size_t resourceEntry = 0; // the resource directory's data directory entry
    size_t root = 0;          // the root resource directory
    // Along the first entry of each level: the id directory, the language directory and the
    // data entry, as offsets into the file.
    size_t idDirectory = 0, languageDirectory = 0, dataEntry = 0;

    explicit PeLayout(const std::vector<uint8_t>& image) {
        pe = Get32(image, 0x3C);
        sectionCount = Get16(image, pe + 6);
        optional = pe + 24;
        sections = optional + Get16(image, pe + 20);
        resourceEntry = optional + 96 + 8 * 2;
        uint32_t rva = Get32(image, resourceEntry);
        for (uint16_t i = 0; i < sectionCount; ++i) {
            size_t section = sections + 40 * i;
            uint32_t va = Get32(image, section + 12);
            if (rva >= va && rva < va + Get32(image, section + 16))
                root = Get32(image, section + 20) + (rva - va);
        }
        idDirectory = root + (Get32(image, root + 16 + 4) & 0x7FFFFFFF);
        languageDirectory = root + (Get32(image, idDirectory + 16 + 4) & 0x7FFFFFFF);
        dataEntry = root + Get32(image, languageDirectory + 16 + 4);
    }
};

} // namespace module_test
