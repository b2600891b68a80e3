// The loader's public face: finding and loading a library, handles, and every kind of resource
// read back from the test library MODTEST.DLL.
#include "platform/win/kernel/module.h"

#include "tests/platform/win/kernel/module_fixture_art.h"
#include "tests/platform/win/kernel/module_test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace module_test;
using namespace module_fixture;

// One use of a library, ended when the test ends.
class Library {
public:
    // The constructor doesn't check the result: a handle below 32 is an error code, as in 16-bit
    // Windows, and the code that uses this class has to test for it.
    explicit Library(const std::string& name) : handle(win::LoadLibrary(name)) {}
    // An error code names nothing to free, so it is skipped. A test that frees the handle itself
    // has to set it to 0 first, or the same use would be given up twice.
    ~Library() {
        if (handle >= 32)
            win::FreeLibrary(handle);
    }
    // A copy would hold the same handle and free one use a second time.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Public and changeable so that a test can free the library by hand and then set this to 0.
    win::HINSTANCE handle;
};

class ModuleTest : public ::testing::Test {
protected:
    // The member below is constructed before SetUp runs, so the handle is already there. A failed
    // ASSERT here keeps the test body from running on an error code.
    void SetUp() override { ASSERT_GE(library.handle, 32) << MODTEST_DLL; }

    // GoogleTest builds a new fixture for each test, so each test starts with its own use of the
    // library.
    Library library{MODTEST_DLL};
};

TEST_F(ModuleTest, LoadsStringsAsWindows1252) {
    // String resources are stored in blocks of sixteen, string id / 16 + 1 being the block. Id 15
    // is the last entry of block 1, 16 the first of block 2, and 65535 the last of block 4096.
    const std::pair<uint16_t, std::string> strings[] = {
        {1, "One"},
        {15, "last of the first block"},
        {16, "first of the second block"},
        {100, "line one\n\nline three"},
        {101, "trailing space "},
        {102, "caf\xE9 \x80 ?"}, // U+0416 has no place in Windows-1252
        {65535, "the highest id"},
    };
    // The returned length counts bytes of Windows-1252 text, one per character, so id 102 gives 8.
    for (const auto& [id, expected] : strings) {
        std::string text = "stale";
        EXPECT_EQ(static_cast<int>(expected.size()), win::LoadString(library.handle, id, text));
        EXPECT_EQ(expected, text) << id;
    }
    // Each of these ids shares a block with a string that exists: 17 sits beside 16, 99 and 103
    // beside 100, 65534 beside 65535. The block is found and the entry in it is empty, which must
    // read as a missing string and clear the old text.
    for (uint16_t missing : {0, 2, 17, 99, 103, 65534}) {
        std::string text = "stale";
        EXPECT_EQ(0, win::LoadString(library.handle, missing, text)) << missing;
        EXPECT_EQ("", text);
    }
}

TEST_F(ModuleTest, ReadsADialogTemplateWithFontAndBothKindsOfClass) {
    auto dialog = win::LoadDialogTemplate(library.handle, 10);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(0x80C800C0u, dialog->style);
    EXPECT_EQ((std::vector<int>{15, 34, 312, 220}),
              (std::vector<int>{dialog->x, dialog->y, dialog->cx, dialog->cy}));
    EXPECT_EQ("Test Dialog", dialog->caption);
    EXPECT_EQ(10, dialog->pointSize);
    EXPECT_EQ("System", dialog->faceName);
    EXPECT_EQ("", dialog->menu);
    EXPECT_EQ("", dialog->className);

    struct Expected {
        std::string className;
        // Unsigned, so the id -1 of a control that needs none compares as 0xFFFF.
        uint16_t id;
        std::string text;
        // Positions are signed: the second control starts at x = -5, which would come out as 65531
        // if the 16-bit value were widened without its sign.
        int x, y, cx, cy;
    };
    // CONTROL statements name their class; the shorthand statements give the atoms.
    const Expected items[] = {
        {"STATIC", 0xFFFF, "&Name", 27, 6, 30, 8}, {"tbInteger", 1001, "", -5, 4, 186, 36},
        {"STATIC", 1002, "Label", 1, 2, 3, 4},     {"BUTTON", 1003, "Push", 5, 6, 7, 8},
        {"EDIT", 1004, "", 9, 10, 11, 12},         {"LISTBOX", 1005, "", 13, 14, 15, 16},
        {"COMBOBOX", 1006, "", 17, 18, 19, 20},    {"SCROLLBAR", 1007, "", 21, 22, 23, 24},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(std::size(items), dialog->items.size());
    for (size_t i = 0; i < std::size(items); ++i) {
        const auto& item = dialog->items[i];
        EXPECT_EQ(items[i].className, item.className) << i;
        EXPECT_EQ(items[i].id, item.id) << i;
        EXPECT_EQ(items[i].text, item.text) << i;
        EXPECT_EQ((std::vector<int>{items[i].x, items[i].y, items[i].cx, items[i].cy}),
                  (std::vector<int>{item.x, item.y, item.cx, item.cy}))
            << i;
        EXPECT_TRUE(item.creationData.empty()) << i;
    }
    // One control with a standard class and one with a class of its own name are enough to show
    // that the style is read in both forms.
    EXPECT_EQ(0x50020000u, dialog->items[0].style);
    EXPECT_EQ(0x50813000u, dialog->items[1].style);
}

TEST_F(ModuleTest, ReadsADialogTemplateWithoutFontOrCaption) {
    auto dialog = win::LoadDialogTemplate(library.handle, 11);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(0x90400000u, dialog->style);
    EXPECT_EQ("", dialog->caption);
    // A template without a font reads as size 0 and an empty face name, not as some default font.
    EXPECT_EQ(0, dialog->pointSize);
    EXPECT_EQ("", dialog->faceName);
    ASSERT_EQ(1u, dialog->items.size());
    EXPECT_EQ("Please wait", dialog->items[0].text);
    EXPECT_FALSE(win::LoadDialogTemplate(library.handle, 12));
}

TEST_F(ModuleTest, ReadsTheSixteenColourImageOfAnIconGroup) {
    auto icon = win::LoadIconImage(library.handle, 1);
    ASSERT_TRUE(icon);
    // Both sizes are asserted because the loops below index up to 31 * 32 + 31 = 1023.
    ASSERT_EQ(32, icon->width);
    ASSERT_EQ(32, icon->height);
    EXPECT_EQ(4, icon->bitCount);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Pixels lie row by row without padding, so x = 3, y = 2 is entry 67. ASSERT ends the
            // test at the first wrong pixel instead of reporting up to 1024 of them.
            ASSERT_EQ(kVga[IconIndex(x, y)], icon->pixels[y * 32 + x]) << x << "," << y;
            ASSERT_EQ(IconMask(x, y), icon->mask[y * 32 + x]) << x << "," << y;
        }
    }
    EXPECT_FALSE(win::LoadIconImage(library.handle, 2));
}

// Checks a palette bitmap against the picture it was drawn from.
template <typename IndexOf>
void ExpectPicture(const win::BitmapImage& bitmap, int width, int height, int bitCount,
                   const std::vector<win::Rgb>& palette, IndexOf indexOf) {
    // A failed ASSERT leaves only this helper. The calling test goes on with its next bitmap.
    ASSERT_EQ(width, bitmap.width);
    ASSERT_EQ(height, bitmap.height);
    EXPECT_EQ(bitCount, bitmap.bitCount);
    EXPECT_EQ(palette, bitmap.palette);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t index = indexOf(x, y);
            // The indexes are unpacked to one byte per pixel, with the padding of the stored rows
            // gone: the five-pixel rows of the 8-bit picture take 8 bytes each in the resource,
            // yet row 1 starts at entry 5 here.
            ASSERT_EQ(index, bitmap.indexes[y * width + x]) << x << "," << y;
            // An index past the end of the palette must read as colour 0. With a palette of two,
            // index 2 would do so.
            win::Rgb colour = index < palette.size() ? palette[index] : 0;
            ASSERT_EQ(colour, bitmap.pixels[y * width + x]) << x << "," << y;
        }
    }
}

TEST_F(ModuleTest, ReadsBitmapsOfEachDepth) {
    std::vector<win::Rgb> vga(std::begin(kVga), std::end(kVga));
    auto tile = win::LoadBitmapImage(library.handle, 1);
    ASSERT_TRUE(tile);
    ExpectPicture(*tile, 16, 22, 4, vga, TileIndex);

    auto mono = win::LoadBitmapImage(library.handle, 2);
    ASSERT_TRUE(mono);
    // Nine pixels at one bit each run into a second byte, so this width covers a row that doesn't
    // end on a byte boundary.
    ExpectPicture(*mono, 9, 3, 1, {0x000000, 0xFFFFFF}, MonoIndex);

    auto bytes = win::LoadBitmapImage(library.handle, 3);
    ASSERT_TRUE(bytes);
    ExpectPicture(*bytes, 5, 4, 8, {std::begin(kBytePalette), std::end(kBytePalette)}, ByteIndex);

    // Both row orders must come out the same, so the expected pixels are written once, with row 0
    // first.
    for (uint16_t id : {4, 5}) { // bottom-up, top-down
        auto colours = win::LoadBitmapImage(library.handle, id);
        ASSERT_TRUE(colours) << id;
        EXPECT_EQ(24, colours->bitCount);
        // Pixels of 24 bits carry their colour themselves, so there is nothing to index.
        EXPECT_TRUE(colours->indexes.empty());
        EXPECT_EQ((std::vector<win::Rgb>{TrueColour(0, 0), TrueColour(1, 0), TrueColour(2, 0),
                                         TrueColour(0, 1), TrueColour(1, 1), TrueColour(2, 1)}),
                  colours->pixels)
            << id;
    }
    EXPECT_FALSE(win::LoadBitmapImage(library.handle, 6)) << "RLE4";
    EXPECT_FALSE(win::LoadBitmapImage(library.handle, 7)) << "missing";
}

TEST_F(ModuleTest, SharesAHandleAndCountsUses) {
    // Loading the same file again gives the same handle and adds a use. The FreeLibrary below
    // takes back that one use, and the string can still be read through the fixture's.
    win::HINSTANCE again = win::LoadLibrary(MODTEST_DLL);
    EXPECT_EQ(library.handle, again);
    EXPECT_EQ(fs::canonical(MODTEST_DLL).string(), win::GetModuleFileName(library.handle));
    win::FreeLibrary(again);
    std::string text;
    EXPECT_EQ(3, win::LoadString(library.handle, 1, text)) << "one use left";

    TempFolder folder;
    // The bytes are the same but the file is another, so it must get a handle of its own.
    fs::copy_file(MODTEST_DLL, folder / "OTHER.DLL");
    Library other((folder / "OTHER.DLL").string());
    ASSERT_GE(other.handle, 32);
    EXPECT_NE(library.handle, other.handle);
    win::FreeLibrary(other.handle);
    // Keeps the destructor of other from freeing the handle again.
    other.handle = 0;
    EXPECT_EQ("", win::GetModuleFileName(other.handle));
}

TEST_F(ModuleTest, TakesResourcesFromTheResourceHandleUntilItIsFreed) {
    // The resource handle is shared by the whole process, so this line needs every earlier user of
    // it to have left it at 0.
    EXPECT_EQ("", win::LoadString(1)) << "no resource handle yet";
    win::SetResourceHandle(library.handle);
    EXPECT_EQ(library.handle, win::GetResourceHandle());
    EXPECT_EQ("One", win::LoadString(1));
    EXPECT_EQ("", win::LoadString(2));

    // The fixture holds one use, so this is the last one. It unloads the library and also resets
    // the resource handle that named it.
    win::FreeLibrary(library.handle);
    EXPECT_EQ(0, win::GetResourceHandle());
    EXPECT_EQ("", win::LoadString(1));
    EXPECT_EQ("", win::GetModuleFileName(library.handle));
    std::string text;
    EXPECT_EQ(0, win::LoadString(library.handle, 1, text));
    EXPECT_FALSE(win::LoadDialogTemplate(library.handle, 10));
    EXPECT_FALSE(win::LoadIconImage(library.handle, 1));
    EXPECT_FALSE(win::LoadBitmapImage(library.handle, 1));
    // Without this the fixture's destructor would free the dead handle once more.
    library.handle = 0;
}

TEST(ModuleHandleTest, IgnoresHandlesThatNameNoLibrary) {
    // The first four lie in the range of error codes, the others look like real handles. No
    // library is loaded by this test, because a loaded one could own a number such as 32.
    for (win::HINSTANCE bogus : {0, 2, 11, 31, 32, 4000, 65535}) {
        std::string text = "stale";
        EXPECT_EQ(0, win::LoadString(bogus, 1, text)) << bogus;
        EXPECT_EQ("", text);
        EXPECT_FALSE(win::LoadDialogTemplate(bogus, 10));
        // Nothing is returned to check here: the call has to come back without doing harm.
        win::FreeLibrary(bogus);
    }
}

// The search for a library's file, in throw-away folders; the current folder and PATH are
// restored afterwards.
class LibrarySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFolder = fs::current_path();
        // getenv gives null for an unset variable, and a std::string must not be assigned from
        // null.
        if (const char* path = std::getenv("PATH"))
            savedPath = path;
        for (const char* name : {"program", "current", "path1", "path2"})
            fs::create_directory(temp / name);
        // Place copies MODTEST_DLL after this change of folder, so that path has to be absolute.
        fs::current_path(temp / "current");
        SetPath({temp / "path1", temp / "path2"});
    }

    void TearDown() override {
        // Leaves the throw-away folder before the fixture's members, temp among them, are
        // destroyed.
        fs::current_path(savedFolder);
        setenv("PATH", savedPath.c_str(), 1);
        // With an error code, remove doesn't throw when a file was never placed.
        std::error_code error;
        for (const fs::path& placed : inProgramFolder)
            fs::remove(placed, error);
    }

    void SetPath(std::initializer_list<fs::path> folders) {
        std::string path;
        // The separator goes in front of each folder but the first, giving "path1:path2".
        for (const fs::path& folder : folders)
            path += (path.empty() ? "" : ":") + folder.string();
        setenv("PATH", path.c_str(), 1);
    }

    // Returns the canonical path because the result is compared with the file name the loader
    // reports.
    fs::path Place(const fs::path& folder, const std::string& name) {
        fs::copy_file(MODTEST_DLL, folder / name, fs::copy_options::overwrite_existing);
        return fs::canonical(folder / name);
    }

    fs::path PlaceInProgramFolder(const std::string& name) {
        fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
        // Noted before the copy, so that TearDown also removes a file whose copy failed halfway.
        inProgramFolder.push_back(folder / name);
        return Place(folder, name);
    }

    // Where a name is found, or the error code as text.
    std::string Found(const std::string& name) {
        // This use ends on return, after the file name was read. No library stays loaded, so the
        // next call has to search the folders again.
        Library library(name);
        if (library.handle < 32)
            return "error " + std::to_string(library.handle);
        return win::GetModuleFileName(library.handle);
    }

    // Unique per process: tests run side by side and share the program's folder.
    const std::string name = "modsearch-" + std::to_string(getpid()) + ".dll";
    TempFolder temp;
    fs::path savedFolder;
    std::string savedPath;
    std::vector<fs::path> inProgramFolder;
};

TEST_F(LibrarySearchTest, ReportsAMissingFile) {
    EXPECT_EQ("error 2", Found(name));
    EXPECT_EQ("error 2", Found(""));
}

TEST_F(LibrarySearchTest, SearchesProgramFolderThenCurrentFolderThenPathInOrder) {
    // Copies are added from the last place searched to the first and stay there, so each new one
    // has to win over those already found.
    fs::path inPath2 = Place(temp / "path2", name);
    EXPECT_EQ(inPath2.string(), Found(name));
    fs::path inPath1 = Place(temp / "path1", name);
    EXPECT_EQ(inPath1.string(), Found(name));
    fs::path inCurrent = Place(temp / "current", name);
    EXPECT_EQ(inCurrent.string(), Found(name));
    fs::path inProgram = PlaceInProgramFolder(name);
    EXPECT_EQ(inProgram.string(), Found(name));
}

TEST_F(LibrarySearchTest, MatchesNamesWithoutRegardToCase) {
    fs::path lower = Place(temp / "current", name);
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower.string(), Found(upper));

    // Beside another spelling, the exact one wins, else the first in byte order.
    fs::path exact = Place(temp / "current", upper);
    EXPECT_EQ(exact.string(), Found(upper));
    EXPECT_EQ(lower.string(), Found(name));
    // This spelling matches neither file, so byte order decides: 'M' (0x4D) comes before 'm'
    // (0x6D), and the upper-case file is taken.
    std::string mixed = "M" + name.substr(1);
    EXPECT_EQ(exact.string(), Found(mixed));
}

TEST_F(LibrarySearchTest, PassesOverAFolderOfTheSameName) {
    // The folder sits in a place searched before PATH, so the search must go on past it instead of
    // failing there.
    fs::create_directory(temp / "current" / name);
    fs::path inPath = Place(temp / "path1", name);
    EXPECT_EQ(inPath.string(), Found(name));
}

TEST_F(LibrarySearchTest, LooksForANameWithAFolderInThatFolderOnly) {
    fs::create_directory(temp / "current" / "sub");
    // A copy the ordinary search would find, to show that a name with a folder in it doesn't fall
    // back to PATH.
    Place(temp / "path1", name);
    EXPECT_EQ("error 2", Found("sub/" + name));
    fs::path inSub = Place(temp / "current" / "sub", name);
    EXPECT_EQ(inSub.string(), Found("sub/" + name));
    EXPECT_EQ(inSub.string(), Found((temp / "current" / "sub" / name).string()));
}

} // namespace
