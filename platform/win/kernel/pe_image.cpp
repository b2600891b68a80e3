// PE headers, section table and resource directory, read with every offset checked.
#include "platform/win/kernel/pe_image.h"

#include "platform/win/kernel/byte_cursor_p.h"

#include <algorithm>
#include <set>

namespace win {
namespace {

// A bit of the characteristics field in the PE file header.
constexpr uint16_t kImageFileDll = 0x2000;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
// The position of the resource entry in the data directory, counted from 0.
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint16_t kMaxSections = 96; // the Windows loader's limit
// Leaf gives up beyond this many resources, which bounds the memory a crafted or damaged tree can
// take.
constexpr size_t kMaxResources = 65536;
// Set in the target of a directory entry that leads to another directory, clear when it leads to a
// data entry.
constexpr uint32_t kHighBit = 0x80000000;

// Where a section sits in memory and in the file. The virtual size is not kept, since a part that
// exists only in memory has no bytes to read.
struct Section {
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawOffset;
};

// Maps an RVA range to its place in the file; only bytes stored in the file count.
std::optional<uint32_t> FileOffsetOf(const std::vector<Section>& sections, uint32_t rva,
                                     uint32_t size) {
    for (const Section& section : sections) {
        uint64_t start = section.virtualAddress;
        uint64_t end = start + section.rawSize;
        // Summed in 64 bits, as rva + size can pass 2^32 and wrap to a small value that would seem
        // to fit. With a section at 0x1000, rawSize 0x200 and rawOffset 0x400, rva 0x1010 gives
        // file offset 0x410.
        if (rva >= start && uint64_t{rva} + size <= end)
            return static_cast<uint32_t>(section.rawOffset + (rva - start));
    }
    return std::nullopt;
}

// The section that holds rva, as a file range: [offset of rva, end of the section's data).
std::optional<std::span<const uint8_t>>
SectionRest(std::span<const uint8_t> file, const std::vector<Section>& sections, uint32_t rva) {
    for (const Section& section : sections) {
        uint64_t start = section.virtualAddress;
        if (rva >= start && rva < start + section.rawSize) {
            uint64_t offset = section.rawOffset + (rva - start);
            // In range because Parse has already refused any section that runs past the end of the
            // file.
            return file.subspan(offset, section.rawSize - (rva - start));
        }
    }
    return std::nullopt;
}

// Collects the leaves of one resource tree. Directory and data entry offsets count from the start
// of tree, while the data itself is given by RVA and goes through the sections. Good for one walk,
// since visited is not cleared, and sections must outlive it.
class ResourceWalker {
public:
    ResourceWalker(std::span<const uint8_t> file, std::span<const uint8_t> tree,
                   const std::vector<Section>& sections)
        : file(file), tree(tree), sections(sections) {}

    // Walks the tree from its root; false when any part of it is unsound.
    bool Walk(std::vector<PeImage::Resource>& out) {
        // Leaves are appended as they are met, so a failed walk leaves a partial list in out;
        // Parse then drops the whole image.
        result = &out;
        return Directory(0, 0, {});
    }

private:
    // level 0 lists types, 1 ids, 2 languages.
    bool Directory(uint32_t offset, int level, PeImage::Resource key) {
        if (!visited.insert(offset).second)
            return false; // a directory reached twice: a loop or a shared subtree
        ByteCursor cursor(tree, offset);
        // Characteristics, time stamp and version; the counts of named and of numbered entries
        // follow.
        cursor.Skip(12);
        uint32_t count = uint32_t{cursor.U16()} + cursor.U16();
        // Each entry takes 8 bytes. Checking the whole count here means the reads in the loop
        // cannot run past the tree.
        if (!cursor.Ok() || count > cursor.Remaining() / 8)
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t name = cursor.U32();
            uint32_t target = cursor.U32();
            bool isDirectory = (target & kHighBit) != 0;
            target &= ~kHighBit;
            // Levels 0 and 1 must lead to directories and level 2 to data, which also limits the
            // recursion to three levels. Skipped entries must pass this too, though their subtrees
            // are not walked.
            if (isDirectory != (level < 2))
                return false;
            // Types and ids given by name, or by numbers too wide for a 16-bit lookup, are
            // never asked for.
            if (level < 2 && name > 0xFFFF)
                continue;
            // key is this call's own copy: it arrives with the fields of the levels above, and
            // each entry overwrites just the field of this level.
            if (level == 0)
                key.type = static_cast<uint16_t>(name);
            else if (level == 1)
                key.id = static_cast<uint16_t>(name);
            else
                key.language = static_cast<uint16_t>(name);
            bool ok = level < 2 ? Directory(target, level + 1, key) : Leaf(target, key);
            if (!ok)
                return false;
        }
        return true;
    }

    bool Leaf(uint32_t offset, PeImage::Resource key) {
        ByteCursor cursor(tree, offset);
        // The data entry starts with the RVA and size of the data; the fields after them are not
        // needed.
        uint32_t rva = cursor.U32();
        uint32_t size = cursor.U32();
        if (!cursor.Ok())
            return false;
        auto fileOffset = FileOffsetOf(sections, rva, size);
        if (!fileOffset || uint64_t{*fileOffset} + size > file.size())
            return false;
        if (result->size() >= kMaxResources)
            return false;
        key.fileOffset = *fileOffset;
        key.size = size;
        result->push_back(key);
        return true;
    }

    std::span<const uint8_t> file;
    std::span<const uint8_t> tree;
    const std::vector<Section>& sections;
    std::set<uint32_t> visited;
    std::vector<PeImage::Resource>* result = nullptr;
};

} // namespace

std::optional<PeImage> PeImage::Parse(std::vector<uint8_t> bytes, std::string* why) {
    auto fail = [why](const char* reason) -> std::optional<PeImage> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // file and the cursors made from it only view bytes, so bytes must stay in place until the
    // last of them has been used.
    std::span<const uint8_t> file(bytes);
    ByteCursor dos(file);
    if (dos.U16() != 0x5A4D) // "MZ"
        return fail("it is not a Windows program or library (no MZ header)");
    dos.Seek(0x3C);
    uint32_t peOffset = dos.U32();
    if (!dos.Ok())
        return fail("it is cut short inside its DOS header");

    ByteCursor pe(file, peOffset);
    if (pe.U32() != 0x00004550) // "PE\0\0"
        return fail("it has no PE header (a 16-bit or damaged file)");
    pe.Skip(2); // machine
    uint16_t sectionCount = pe.U16();
    pe.Skip(12);
    uint16_t optionalSize = pe.U16();
    uint16_t characteristics = pe.U16();
    if (!pe.Ok() || sectionCount > kMaxSections)
        return fail("its PE header is cut short or damaged");

    // The section table starts optionalSize bytes after this point, whatever the optional header
    // holds.
    size_t optionalStart = pe.Offset();
    auto optional = pe.Take(optionalSize);
    if (!pe.Ok())
        return fail("its optional header is cut short");
    ByteCursor header(optional);
    uint16_t magic = header.U16();
    // Where the data directory starts within the optional header; 0 marks an unknown magic.
    size_t directoriesAt = magic == kPe32Magic ? 96 : magic == kPe32PlusMagic ? 112 : 0;
    if (!header.Ok() || directoriesAt == 0)
        return fail("its optional header is damaged");
    // The number of directory entries is stored in the four bytes just before the first one.
    header.Seek(directoriesAt - 4);
    uint32_t directoryCount = header.U32();
    uint32_t resourceRva = 0, resourceSize = 0;
    // An image with too few entries to reach this one is still valid and simply has no resources.
    // For PE32 the entry is at 96 + 8 * 2 = 112.
    if (directoryCount > kResourceDirectoryIndex) {
        header.Seek(directoriesAt + 8 * kResourceDirectoryIndex);
        resourceRva = header.U32();
        resourceSize = header.U32();
    }
    if (!header.Ok())
        return fail("its data directory is cut short");

    ByteCursor table(file, optionalStart + optionalSize);
    std::vector<Section> sections;
    for (uint16_t i = 0; i < sectionCount; ++i) {
        // With the 12 bytes read below and the 16 skipped after them, this makes up the 40 bytes
        // of a section header.
        table.Skip(12); // name, virtual size
        Section section;
        section.virtualAddress = table.U32();
        section.rawSize = table.U32();
        section.rawOffset = table.U32();
        table.Skip(16);
        if (!table.Ok())
            return fail("its section table is cut short");
        // A section cut short means a truncated file: refuse it as the system loader does.
        if (uint64_t{section.rawOffset} + section.rawSize > file.size())
            return fail("it is cut short: a section runs past the end of the file");
        sections.push_back(section);
    }

    PeImage image;
    image.isDll = (characteristics & kImageFileDll) != 0;
    if (resourceRva != 0 || resourceSize != 0) {
        // The tree is bounded by the end of its section's data; resourceSize only helps to tell
        // whether there is a directory at all.
        auto tree = SectionRest(file, sections, resourceRva);
        if (!tree)
            return fail("its resource directory lies outside its sections");
        ResourceWalker walker(file, *tree, sections);
        if (!walker.Walk(image.resources))
            return fail("its resource directory is damaged");
        // Sorted for lookup; the first language of a (type, id) stays first.
        std::stable_sort(image.resources.begin(), image.resources.end(),
                         [](const Resource& a, const Resource& b) {
                             return a.type != b.type ? a.type < b.type : a.id < b.id;
                         });
    }
    // Moved last, once the walk no longer needs the views. Resources hold offsets rather than
    // pointers, so they stay right after the move.
    image.file = std::move(bytes);
    return image;
}

// Relies on the order Parse sorted by. lower_bound stops at the first of several equal (type, id)
// pairs, which is how the first language wins.
std::optional<std::span<const uint8_t>> PeImage::FindResource(uint16_t type, uint16_t id) const {
    auto found =
        std::lower_bound(resources.begin(), resources.end(), std::pair{type, id},
                         [](const Resource& r, std::pair<uint16_t, uint16_t> key) {
                             return r.type != key.first ? r.type < key.first : r.id < key.second;
                         });
    if (found == resources.end() || found->type != type || found->id != id)
        return std::nullopt;
    return std::span<const uint8_t>(file).subspan(found->fileOffset, found->size);
}

std::optional<std::u16string> FindString(const PeImage& image, uint16_t id) {
    // Strings are stored sixteen to a block; block n + 1 holds ids 16n to 16n + 15.
    auto block = image.FindResource(RT_STRING, static_cast<uint16_t>((id >> 4) + 1));
    if (!block)
        return std::nullopt;
    ByteCursor cursor(*block);
    // Each string is a 16-bit length followed by that many UTF-16 units, so earlier ones must be
    // stepped over one by one. Id 35 is in block 3 at index 3: three strings are skipped. An
    // unused slot has length 0 and takes just its two length bytes.
    for (unsigned index = 0; index < (id & 15u); ++index)
        cursor.Skip(size_t{cursor.U16()} * 2);
    uint16_t length = cursor.U16();
    auto chars = cursor.Take(size_t{length} * 2);
    // Must come before chars is indexed, as a block that ends early does not hold all the bytes
    // asked for.
    if (!cursor.Ok() || length == 0)
        return std::nullopt;
    std::u16string text(length, u'\0');
    for (uint16_t i = 0; i < length; ++i)
        text[i] = static_cast<char16_t>(chars[2 * i] | (chars[2 * i + 1] << 8));
    return text;
}

} // namespace win
