// The halvart program as the build runs it: exit status, messages and the files it writes.
#include "tests/support/temp_folder.h"
#include "tools/halvart/dib.h"
#include "tools/halvart/files.h"
#include "tools/halvart/tiles.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

using namespace halvart;
namespace fs = std::filesystem;

namespace {

// Drives the built program through the shell and checks what a user would see: the exit status,
// the combined messages and the files left behind. Each test writes its input into its own
// temporary folder, calls Run, then reads the results back with the library's decoders or with
// QImage. Expected pictures are mostly built in memory, so the command line and the library are
// checked against each other.
struct Outcome {
    int status;
    std::string output; // standard output and error
};

class Halvart : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // popen gives only standard output, so 2>&1 brings the error messages into the same text. The
    // arguments reach the shell unquoted, so a path with blanks would be split.
    static Outcome Run(const std::string& arguments) {
        std::string command = std::string(HALVART_TOOL) + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        Outcome outcome{-1, {}};
        if (!pipe)
            return outcome;
        char buffer[512];
        // Reading to the end before pclose keeps the program from blocking on a full pipe.
        while (size_t count = fread(buffer, 1, sizeof buffer, pipe))
            outcome.output.append(buffer, count);
        int status = pclose(pipe);
        // -1 stands for a shell that did not exit normally, which keeps it apart from the
        // program's own failure status 1.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return outcome;
    }

    TempFolder folder{"halvart-test"};
};

std::string Art(int width, int height, char c) {
    std::string text = "# test picture\n";
    for (int y = 0; y < height; ++y)
        text += std::string(width, c) + "\n";
    return text;
}

} // namespace

TEST_F(Halvart, ConvertsAnIconAndABitmap) {
    WriteFile(Path("icon.txt"), Art(32, 32, '.'));
    WriteFile(Path("flag.txt"), Art(20, 10, 'l'));
    // The folder "out" does not exist yet: the program has to make it.
    EXPECT_EQ(0, Run("ico " + Path("icon.txt") + " " + Path("out/icon.ico")).status);
    EXPECT_EQ(0, Run("bmp --size 20x10 " + Path("flag.txt") + " " + Path("flag.bmp")).status);
    EXPECT_EQ(Picture(32, 32, kTransparent),
              DecodeIco(ReadBinaryFile(Path("out/icon.ico")), "icon.ico").picture);
    EXPECT_EQ(Picture(20, 10, LightGrey),
              DecodeBmp(ReadBinaryFile(Path("flag.bmp")), "flag.bmp").picture);
}

TEST_F(Halvart, DrawsAnEnlargedPngWithItsTransparency) {
    WriteFile(Path("icon.txt"), "# two pixels\nR.\n");
    ASSERT_EQ(0, Run("png --scale 3 " + Path("icon.txt") + " " + Path("icon.png")).status);
    QImage image(QString::fromStdString(Path("icon.png")));
    // Two pixels by one at scale 3 give 6 x 3. Pixel (2, 2) is the last corner of the red block
    // and (3, 0) the first pixel of the transparent one.
    ASSERT_EQ(QSize(6, 3), image.size());
    EXPECT_EQ(0xFFFF0000u, image.pixel(2, 2));
    EXPECT_EQ(0, qAlpha(image.pixel(3, 0)));
    // A scale of 40 is refused, and the refusal must come before the output file is created.
    EXPECT_EQ(1, Run("png --scale 40 " + Path("icon.txt") + " " + Path("big.png")).status);
    EXPECT_FALSE(fs::exists(Path("big.png")));
}

TEST_F(Halvart, MalformedArtFailsWithFileAndLineAndWritesNothing) {
    std::string text = Art(32, 32, 'K');
    // find + 1 is the start of the first row, 33 skips its 32 pixels and line end, and 4 more
    // reach the fifth character.
    text[text.find('\n') + 1 + 33 + 4] = 'q'; // row 2, column 5, line 3 of the file
    WriteFile(Path("bad.txt"), text);
    Outcome outcome = Run("ico " + Path("bad.txt") + " " + Path("bad.ico"));
    EXPECT_EQ(1, outcome.status);
    EXPECT_EQ("halvart: " + Path("bad.txt") +
                  ":3:5: unknown character 'q' (legend: KrgybmcslRGYBMCW and .)\n",
              outcome.output);
    EXPECT_FALSE(fs::exists(Path("bad.ico")));

    WriteFile(Path("short.txt"), Art(20, 9, 'l'));
    outcome = Run("bmp --size 20x10 " + Path("short.txt") + " " + Path("short.bmp"));
    EXPECT_EQ(1, outcome.status);
    EXPECT_NE(std::string::npos, outcome.output.find(":10: the picture ends after 9 rows"))
        << outcome.output;
}

TEST_F(Halvart, WrongArgumentsShowTheUsage) {
    // In turn: no command, a missing output name, an unknown command, and a size without a height.
    for (const char* arguments : {"", "ico one.txt", "paint a b", "bmp --size 20 a.txt b.bmp"}) {
        Outcome outcome = Run(arguments);
        EXPECT_NE(0, outcome.status) << arguments;
        EXPECT_FALSE(outcome.output.empty()) << arguments;
    }
}

TEST_F(Halvart, MakesTheSixtyFourTilesAndTheContactSheet) {
    std::string font = std::string(HALVART_ART_DIR) + "/digits.txt";
    // The sheet part below builds on the tiles this run leaves in "art".
    ASSERT_EQ(0, Run("tiles " + font + " " + Path("art")).status);
    DigitFont digits = ParseDigitFont(ReadTextFile(font), font);
    for (int changer = 0; changer < 8; ++changer)
        for (int id = 0; id < 8; ++id) {
            std::string file =
                Path("art/bitmap" + std::to_string(TileNumber(changer, id)) + ".bmp");
            // The file is compared with a tile made in this process from the same font, so a wrong
            // number in a file name shows as a wrong picture.
            EXPECT_EQ(MakeTile(digits, changer, id), DecodeBmp(ReadBinaryFile(file), file).picture);
        }

    // The sheet names the first picture it misses.
    Outcome outcome = Run("sheet " + Path("art") + " " + Path("sheet.png"));
    EXPECT_EQ(1, outcome.status);
    EXPECT_NE(std::string::npos, outcome.output.find("icon1001.ico: cannot open"))
        << outcome.output;

    // Solid pictures are enough to complete the set. The remainder keeps the colour within the 16
    // palette entries: 1001 gives 9, 1008 gives 0.
    for (int number = 1001; number <= 1021; ++number)
        WriteFile(Path("art/icon" + std::to_string(number) + ".ico"),
                  EncodeIco(Picture(32, 32, number % 16)));
    for (int number = 2000; number <= 2007; ++number)
        WriteFile(Path("art/bitmap" + std::to_string(number) + ".bmp"),
                  EncodeBmp(Picture(20, 10, Yellow)));
    outcome = Run("sheet " + Path("art") + " " + Path("sheet.png"));
    ASSERT_EQ(0, outcome.status) << outcome.output;
    QImage sheet(QString::fromStdString(Path("sheet.png")));
    ASSERT_FALSE(sheet.isNull());
    // Only a lower bound of 1152 pixels, so the layout may change without breaking the test.
    EXPECT_GT(sheet.width(), 32 * 4 * 9);
    // An image without colour would mean that the pictures were not drawn.
    EXPECT_FALSE(sheet.allGray());
}
