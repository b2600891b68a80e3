// A bounds-checked reader of PE images (32-bit and 64-bit) and of their resource directory.
// Standard library only, so that the fuzzer builds it on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace win {

// Resource types, by their Windows numbers.
constexpr uint16_t RT_BITMAP = 2;
constexpr uint16_t RT_ICON = 3;
constexpr uint16_t RT_DIALOG = 5;
constexpr uint16_t RT_STRING = 6;
constexpr uint16_t RT_GROUP_ICON = 14;

class PeImage {
public:
    // One resource with a numeric type and a numeric id; the first language listed wins.
    struct Resource {
        uint16_t type = 0;
        uint16_t id = 0;
        uint16_t language = 0;
        uint32_t fileOffset = 0;
        uint32_t size = 0;
    };

    // Reads a whole file. Fails (nullopt) unless it is a PE image whose headers, section table
    // and every section lie inside the file and whose resource directory is sound: each
    // directory inside the resource section and visited once (no loops), three levels deep
    // (type, id, language), every resource's data inside its section. Entries named by string
    // rather than number are skipped, as nothing here asks for them.
    // On failure, why (when given) says in a few words what is wrong with the file.
    static std::optional<PeImage> Parse(std::vector<uint8_t> file, std::string* why = nullptr);

    bool IsDll() const { return isDll; }

    // Resources in the order of type, then id.
    const std::vector<Resource>& Resources() const { return resources; }

    // The data of a resource; nullopt when there is none with that type and id. The bytes live
    // as long as this image.
    std::optional<std::span<const uint8_t>> FindResource(uint16_t type, uint16_t id) const;

private:
    PeImage() = default;

    std::vector<uint8_t> file;
    std::vector<Resource> resources;
    bool isDll = false;
};

// String id of the string table, UTF-16 as stored; nullopt when the image has no such string
// (an empty string counts as none, as Windows counts it).
std::optional<std::u16string> FindString(const PeImage& image, uint16_t id);

} // namespace win
