// halvart: turns the text art of the resource library into its icon and bitmap files, makes the
// SCSI id tiles from the digit font, and draws the contact sheet.
#include "tools/halvart/dib.h"
#include "tools/halvart/files.h"
#include "tools/halvart/font.h"
#include "tools/halvart/picture.h"
#include "tools/halvart/png.h"
#include "tools/halvart/sheet.h"
#include "tools/halvart/tiles.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace halvart;

// Runs one conversion per call, picked by the first argument. main copies the arguments into
// strings and hands them to Run, which takes the command off the front, strips a leading option
// where the command has one, checks the number of operands and then calls the parser and writer
// for it. Failures travel as exceptions, UsageError for a wrong command line and ArtError for a
// bad file or value, and main turns them into text on stderr and an exit status. The commands
// share no state, and only sheet creates a QGuiApplication here.
constexpr const char* kUsage =
    "usage: halvart ico [--size WxH] art.txt out.ico     (size 32x32 unless given)\n"
    "       halvart bmp [--size WxH] art.txt out.bmp     (size as drawn unless given)\n"
    "       halvart badge base.txt badge.txt out.txt     (badge laid over the top right)\n"
    "       halvart tiles digits.txt outdir              (bitmap1001.bmp-bitmap1064.bmp)\n"
    "       halvart sheet artdir out.png                 (contact sheet of all pictures)\n"
    "       halvart font font.txt out.ttf                (the dialog font as TrueType)\n"
    "       halvart png [--scale N] art.txt out.png      (enlarged N times, 1 unless given)\n"
    "       halvart png --size N art.txt out.png         (N pixels square)\n"
    "       halvart svg art.txt out.svg                  (scalable, a rectangle per run)\n";

// Carries no text because main answers it with the whole usage text. It does not derive from
// std::exception, so only its own handler in main catches it.
struct UsageError {};

// Qt's notes about the offscreen platform's missing runtime folder say nothing about the sheet.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug and info notes are dropped whatever they say; a warning or worse is dropped only by
    // its prefix.
    if (type == QtDebugMsg || type == QtInfoMsg || message.startsWith("QStandardPaths:"))
        return;
    std::fprintf(stderr, "halvart: %s\n", qPrintable(message));
}

// Zeros mean no fixed size: ParseArt then takes the dimensions from the art itself.
struct Size {
    int width = 0;
    int height = 0;
};

Size ParseSize(const std::string& text) {
    int width = 0, height = 0;
    char x = 0, extra = 0;
    // Exactly 3 conversions means both numbers and the separator were read and nothing followed:
    // "20x10" gives 3, "20x10a" gives 4 through `extra`, and "20x" gives 2.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &extra) != 3 || x != 'x' ||
        width < 1 || height < 1 || width > 256 || height > 256)
        throw ArtError("bad --size \"" + text + "\": expected WxH, for example 20x10");
    return {width, height};
}

// Takes "--size WxH" off the front of the arguments.
Size TakeSize(std::vector<std::string>& args, Size otherwise) {
    // A lone --size with no value stays in the list, so the caller's operand count rejects it.
    if (args.size() >= 2 && args[0] == "--size") {
        Size size = ParseSize(args[1]);
        args.erase(args.begin(), args.begin() + 2);
        return size;
    }
    return otherwise;
}

int Run(std::vector<std::string> args, int argc, char** argv) {
    if (args.empty())
        throw UsageError();
    std::string command = args[0];
    args.erase(args.begin());

    if (command == "ico" || command == "bmp") {
        bool icon = command == "ico";
        Size size = TakeSize(args, icon ? Size{32, 32} : Size{});
        if (args.size() != 2)
            throw UsageError();
        Picture picture =
            ParseArt(ReadTextFile(args[0]), args[0],
                     icon ? Transparency::Allowed : Transparency::Refused, size.width, size.height);
        WriteFile(args[1], icon ? EncodeIco(picture) : EncodeBmp(picture));
        return 0;
    }
    if (command == "badge") {
        if (args.size() != 3)
            throw UsageError();
        Picture base = ParseArt(ReadTextFile(args[0]), args[0], Transparency::Allowed);
        Picture badge = ParseArt(ReadTextFile(args[1]), args[1], Transparency::Allowed);
        std::string comment = "Made by halvart from " + args[0] + " with the badge of " + args[1] +
                              "; edit those, not this.";
        // The comment goes out as comment lines, which ParseArt skips, so the result can be read
        // as art again.
        WriteFile(args[2], FormatArt(AddBadge(base, badge), comment));
        return 0;
    }
    if (command == "tiles") {
        if (args.size() != 2)
            throw UsageError();
        DigitFont font = ParseDigitFont(ReadTextFile(args[0]), args[0]);
        // Changer 0 with id 0 gives number 1001, changer 7 with id 7 gives 1001 + 56 + 7 = 1064.
        // The files are written one by one, so a failure midway leaves the earlier tiles in place.
        for (int changer = 0; changer < 8; ++changer)
            for (int id = 0; id < 8; ++id)
                WriteFile(args[1] + "/bitmap" + std::to_string(TileNumber(changer, id)) + ".bmp",
                          EncodeBmp(MakeTile(font, changer, id)));
        return 0;
    }
    if (command == "font") {
        if (args.size() != 2)
            throw UsageError();
        BitmapFont font = ParseFont(ReadTextFile(args[0]), args[0]);
        WriteFile(args[1], EncodeTrueType(font, "Halv System", "Bold"));
        return 0;
    }
    if (command == "svg") {
        if (args.size() != 2)
            throw UsageError();
        WriteSvg(ParseArt(ReadTextFile(args[0]), args[0], Transparency::Allowed), args[1]);
        return 0;
    }
    // Has to stand before the plain png branch, which strips only --scale. With an operand
    // missing, as in "--size 48 art.txt", the three arguments fall through to that branch and end
    // as a usage error.
    if (command == "png" && args.size() == 4 && args[0] == "--size") {
        int size = 0;
        char extra = 0;
        // A result of 1 means a number with nothing after it: "48" gives 1, "48px" gives 2. The
        // range is left to WritePngOfSize, because its limit depends on the art.
        if (std::sscanf(args[1].c_str(), "%d%c", &size, &extra) != 1)
            throw ArtError("bad --size \"" + args[1] + "\": expected a number");
        WritePngOfSize(ParseArt(ReadTextFile(args[2]), args[2], Transparency::Allowed), size,
                       args[3]);
        return 0;
    }
    if (command == "png") {
        int scale = 1;
        if (args.size() >= 2 && args[0] == "--scale") {
            char extra = 0;
            if (std::sscanf(args[1].c_str(), "%d%c", &scale, &extra) != 1)
                throw ArtError("bad --scale \"" + args[1] + "\": expected a number");
            args.erase(args.begin(), args.begin() + 2);
        }
        if (args.size() != 2)
            throw UsageError();
        Picture picture = ParseArt(ReadTextFile(args[0]), args[0], Transparency::Allowed);
        WritePng(picture, scale, args[1]);
        return 0;
    }
    if (command == "sheet") {
        if (args.size() != 2)
            throw UsageError();
        // The sheet needs fonts, not a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Installed before the application object, so that messages from its start-up are filtered
        // too.
        qInstallMessageHandler(QuietMessages);
        // Qt keeps using argc and argv, so both must outlive this object; argc is Run's own
        // parameter and does. `args` holds copies, so options Qt removes from argv do not disturb
        // it.
        QGuiApplication application(argc, argv);
        WriteContactSheet(args[0], args[1]);
        return 0;
    }
    throw UsageError();
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc), argc, argv);
    } catch (const UsageError&) {
        std::fputs(kUsage, stderr);
        // Status 2 marks a wrong command line, 1 a run that failed.
        return 2;
    } catch (const ArtError& error) {
        std::fprintf(stderr, "halvart: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "halvart: %s\n", error.what());
        return 1;
    }
}
