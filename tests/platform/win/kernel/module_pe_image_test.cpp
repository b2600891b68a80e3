// The PE reader: the test library's resource directory, and damaged images that must be refused.
#include "platform/win/kernel/pe_image.h"

#include "platform/win/kernel/module.h"
#include "tests/platform/win/kernel/module_test_support.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace module_test;
using win::PeImage;

std::vector<uint8_t> TestLibrary() {
    // The file is read once per run, but callers get a copy, so a test can damage its bytes
    // without touching what the next one sees.
    static const std::vector<uint8_t> bytes = ReadBytes(MODTEST_DLL);
    return bytes;
}

TEST(PeImageTest, ListsTheResourcesOfTheTestLibraryByTypeThenId) {
    auto image = PeImage::Parse(TestLibrary());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->IsDll());
    // Collected in the order the image reports them, so the comparison below checks the sorting as
    // well as the contents.
    std::vector<std::pair<uint16_t, uint16_t>> found;
    for (const auto& resource : image->Resources())
        found.emplace_back(resource.type, resource.id);
    // String blocks hold ids 16(n-1) to 16n-1; the icon file's two images become icons 1 and 2.
    std::vector<std::pair<uint16_t, uint16_t>> expected = {
        {win::RT_BITMAP, 1},  {win::RT_BITMAP, 2},    {win::RT_BITMAP, 3},    {win::RT_BITMAP, 4},
        {win::RT_BITMAP, 5},  {win::RT_BITMAP, 6},    {win::RT_ICON, 1},      {win::RT_ICON, 2},
        {win::RT_DIALOG, 10}, {win::RT_DIALOG, 11},   {win::RT_STRING, 1},    {win::RT_STRING, 2},
        {win::RT_STRING, 7},  {win::RT_STRING, 4096}, {win::RT_GROUP_ICON, 1}};
    EXPECT_EQ(expected, found);
    // The first lookup has a type that exists and an id that does not; the second has a type that
    // is not in the list at all.
    EXPECT_FALSE(image->FindResource(win::RT_DIALOG, 12));
    EXPECT_FALSE(image->FindResource(9, 10));
}

TEST(PeImageTest, FindsStringsAtBlockEdges) {
    auto image = PeImage::Parse(TestLibrary());
    ASSERT_TRUE(image);
    // A string's block is id / 16 + 1 and its slot is id % 16. Id 15 is the last slot of block 1,
    // id 16 the first of block 2, and 65535 the last of block 4096.
    EXPECT_EQ(u"One", win::FindString(*image, 1));
    EXPECT_EQ(u"last of the first block", win::FindString(*image, 15));
    EXPECT_EQ(u"first of the second block", win::FindString(*image, 16));
    EXPECT_EQ(u"the highest id", win::FindString(*image, 65535));
    // These ids all fall into blocks that exist, so it is the empty slot that must be recognised,
    // not a missing block: 99 is slot 3 of block 7.
    for (uint16_t missing : {0, 2, 14, 17, 99, 65534})
        EXPECT_FALSE(win::FindString(*image, missing)) << missing;
}

TEST(PeImageTest, AnImageWithoutResourcesIsValidAndEmpty) {
    auto bytes = TestLibrary();
    PeLayout layout(bytes);
    // Clears both the address and the size of the resource entry, which is how an image states
    // that it has no resources. That differs from an address that leads nowhere, which is refused
    // below.
    Set32(bytes, layout.resourceEntry, 0);
    Set32(bytes, layout.resourceEntry + 4, 0);
    auto image = PeImage::Parse(bytes);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->Resources().empty());
    EXPECT_FALSE(win::FindString(*image, 1));
}

TEST(PeImageTest, RefusesTheTestLibraryCutShortAtAnyLength) {
    auto bytes = TestLibrary();
    // Runs from an empty file to one byte short of the whole, with a copy and a parse for each
    // length, so the time grows quickly with the size of the library.
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
        EXPECT_FALSE(PeImage::Parse(cut)) << "cut at " << length;
    }
}

// One named edit to the bytes of a good library. The layout supplies the file offsets, so the
// edits need not hard-code where the linker put things.
struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&, const PeLayout&)> apply;
};

// Each entry makes a single edit and leaves the rest intact, so a failure points at one check.
// From the PE signature, +6 is the section count and +20 the optional header's size. In a section
// header, +16 is the raw data's size and +20 its file offset. In a resource directory, +14 counts
// the entries with ids, the entries start at +16, and the second word of each is its target, where
// the high bit marks a subdirectory.
const Damage kDamages[] = {
    {"wrong MZ magic", [](auto& b, auto&) { b[1] = 'X'; }},
    {"wrong PE signature", [](auto& b, auto& l) { b[l.pe + 1] = 'X'; }},
    {"PE header past the end", [](auto& b, auto&) { Set32(b, 0x3C, uint32_t(b.size()) - 2); }},
    {"PE header offset huge", [](auto& b, auto&) { Set32(b, 0x3C, 0xFFFFFFF0); }},
    {"unknown optional header", [](auto& b, auto& l) { Set16(b, l.optional, 0x107); }},
    {"optional header past the end", [](auto& b, auto& l) { Set16(b, l.pe + 20, 0xFFFF); }},
    {"section table past the end",
     [](auto& b, auto& l) { Set16(b, l.pe + 20, uint16_t(b.size() - l.optional - 20)); }},
    {"too many sections", [](auto& b, auto& l) { Set16(b, l.pe + 6, 97); }},
    {"section data past the end",
     [](auto& b, auto& l) { Set32(b, l.sections + 20, uint32_t(b.size()) - 16); }},
    {"section size past the end", [](auto& b, auto& l) { Set32(b, l.sections + 16, 0xFFFFFF00); }},
    {"resource directory in no section",
     [](auto& b, auto& l) { Set32(b, l.resourceEntry, 0x7FFF0000); }},
    {"root directory lists more entries than it holds",
     [](auto& b, auto& l) { Set16(b, l.root + 14, 0xFFFF); }},
    {"type entry points to the root itself",
     [](auto& b, auto& l) { Set32(b, l.root + 16 + 4, 0x80000000); }},
    {"id entry points back to the root",
     [](auto& b, auto& l) { Set32(b, l.idDirectory + 16 + 4, 0x80000000); }},
    {"language entry points back to its id directory",
     [](auto& b, auto& l) {
         // Targets are relative to the root directory, hence the subtraction. The result is a loop
         // between the id and language levels, which a reader without a depth limit would follow
         // forever.
         Set32(b, l.languageDirectory + 16 + 4, 0x80000000 | uint32_t(l.idDirectory - l.root));
     }},
    {"type entry points to a data entry",
     [](auto& b, auto& l) { Set32(b, l.root + 16 + 4, uint32_t(l.dataEntry - l.root)); }},
    {"subdirectory past the section",
     [](auto& b, auto& l) { Set32(b, l.root + 16 + 4, 0x80000000 | 0x7FFFFFF0); }},
    {"data entry past the section",
     [](auto& b, auto& l) { Set32(b, l.languageDirectory + 16 + 4, 0x7FFFFFF0); }},
    {"resource data past the end", [](auto& b, auto& l) { Set32(b, l.dataEntry, 0x7FFFFFF0); }},
    {"resource data larger than its section",
     [](auto& b, auto& l) { Set32(b, l.dataEntry + 4, 0x7FFFFFFF); }},
    {"resource data wrapping around",
     [](auto& b, auto& l) { Set32(b, l.dataEntry + 4, 0xFFFFFFFF); }},
};

TEST(PeImageTest, RefusesDamagedImages) {
    for (const Damage& damage : kDamages) {
        auto bytes = TestLibrary();
        // The layout is computed from the intact bytes before the edit runs; afterwards the
        // headers it describes may be wrong.
        damage.apply(bytes, PeLayout(bytes));
        EXPECT_FALSE(PeImage::Parse(bytes)) << damage.name;
    }
}

TEST(PeImageTest, LoadLibraryReportsADamagedOrForeignFileAsNotValid) {
    TempFolder folder;
    // Returns the full path for LoadLibrary. The loop below reuses one file name, so each round
    // replaces the previous file.
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteBytes(folder / name, bytes);
        return (folder / name).string();
    };
    for (const Damage& damage : kDamages) {
        auto bytes = TestLibrary();
        damage.apply(bytes, PeLayout(bytes));
        // The error arrives as the return value itself, in place of a module handle.
        EXPECT_EQ(win::ERROR_BAD_FORMAT, win::LoadLibrary(write("damaged.dll", bytes)))
            << damage.name;
    }
    auto bytes = TestLibrary();
    // 63 is one byte short of the 64-byte DOS header. The explicit size_t values give the list a
    // single element type.
    for (size_t length : {size_t{0}, size_t{1}, size_t{63}, bytes.size() / 2, bytes.size() - 1}) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
        EXPECT_EQ(win::ERROR_BAD_FORMAT, win::LoadLibrary(write("cut.dll", cut))) << length;
    }
    // A plain text file long enough to hold a magic number, but starting with "LI" instead of
    // "MZ".
    std::string text = "LIBRARY HALVUI\r\n";
    EXPECT_EQ(win::ERROR_BAD_FORMAT,
              win::LoadLibrary(write("text.dll", {text.begin(), text.end()})));
}

} // namespace
