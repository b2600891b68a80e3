// The drive table and the resolution of the program's path forms.
#include "platform/win/kernel/drives.h"

#include "platform/win/kernel/oem.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using win::DriveInfo;
using win::DriveKind;

// Drive numbers count from 1 for A:, so C is 3 and X is 24. SetDrive, DriveAt, ChangeDrive and
// FreeDrive take these numbers, while GetDriveType takes an index from 0.
constexpr int A = 1, C = 3, K = 11, X = 24;

// A directory left out means the root of the drive. The text goes into the table through SetDrive,
// which tidies it, so a test may pass it in a rough form.
DriveInfo Drive(DriveKind kind, const std::string& root, const std::string& directory = "\\") {
    DriveInfo info;
    info.kind = kind;
    info.hostRoot = root;
    info.currentDirectory = directory;
    return info;
}

// The text starts as a marker, so a call that reports success without filling it shows up in the
// caller's comparison. The check is an EXPECT because gtest's fatal ASSERT needs a function that
// returns void.
std::string CurrentDirectory(size_t bufferSize = 256) {
    std::string text = "untouched";
    EXPECT_TRUE(win::GetCurrentDirectory(text, bufferSize));
    return text;
}

// A workstation: A: the installation disk, C: a local disk whose current directory is \SETUP,
// K: a network drive on the home NLM folder, and the server SALES with its volume SYS.
class Workstation : public testing::Test {
protected:
    // The drive table and the volume resolver outlive a single test, so the table is reset before
    // the drives are set. The roots a, c, k and sales/sys lie side by side in one temporary
    // folder, which lets a test tell by the first name of a resolved path which root was taken.
    void SetUp() override {
        win::ResetDrives();
        folder.Write("a/KVSETUP.INF", "inf");
        folder.Write("c/SETUP/setup.hlp", "help");
        folder.Write("c/SETUP/Sub/x.txt", "x");
        folder.Write("k/MEDIASVC.CFG", "cfg");
        folder.Write("k/NLM/AUTOLDR5.NLM", "nlm");
        // The bytes C3 A9 are "é" in UTF-8. The resolution test asks for this file with the single
        // byte E9, the same letter in Windows-1252.
        folder.Write("k/\xC3\xA9t\xC3\xA9.txt", "utf-8 name");
        folder.Write("sales/sys/PUBLIC/KEELVANE.HOM", "SYS:\\BACKUP");
        // This file really exists beside the roots, so a path that climbs out to it is refused for
        // leaving its root and not merely because nothing is there.
        folder.Write("outside/secret", "not on any drive");
        win::SetDrive(A, Drive(DriveKind::Removable, folder / "a"));
        win::SetDrive(C, Drive(DriveKind::Fixed, folder / "c", "\\SETUP"));
        win::SetDrive(K, Drive(DriveKind::Remote, folder / "k"));
        // The resolver captures the fixture, so it must be taken away before the fixture is
        // destroyed; TearDown does that. It knows one server and accepts its volume in two
        // spellings; a name it does not know gives nullopt, which the resolution turns into a
        // refusal.
        win::SetVolumeResolver([this](const std::string& server,
                                      const std::string& volume) -> std::optional<std::string> {
            if (server == "SALES" && (volume == "SYS" || volume == "sys"))
                return folder / "sales/sys";
            return std::nullopt;
        });
        // C: must be current before a test body runs, since paths without a letter are taken from
        // \SETUP on it. A failure here is fatal and the body is skipped.
        ASSERT_EQ(0, win::ChangeDrive(C));
    }
    void TearDown() override {
        win::SetVolumeResolver(nullptr);
        win::ResetDrives();
    }

    // The resolved path below the test folder, or "refused".
    std::string Resolve(const std::string& path) {
        std::optional<std::string> host = win::ResolvePath(path);
        if (!host)
            return "refused";
        // Resolved paths have their links followed, so the test folder is made canonical too, or a
        // temporary folder reached through a link would not match. The closing slash keeps a
        // neighbour whose name merely begins the same from counting as inside.
        std::string root = std::filesystem::canonical(folder.Path()).string() + "/";
        // rfind with position 0 tests for a prefix. A path that resolved elsewhere is returned
        // whole behind "outside: ", so it fails the comparison and shows where it led.
        return host->rfind(root, 0) == 0 ? host->substr(root.size()) : "outside: " + *host;
    }

    TempFolder folder;
};

// This runs without the fixture because it looks at the table as ResetDrives leaves it, before
// drives are set.
TEST(DriveTable, StartsWithDriveCOnTheHostRootInTheWorkingDirectory) {
    win::ResetDrives();
    EXPECT_EQ(C, win::GetCurrentDrive());
    DriveInfo c = win::DriveAt(C);
    EXPECT_EQ(DriveKind::Fixed, c.kind);
    EXPECT_EQ("/", c.hostRoot);
    std::string dos = std::filesystem::current_path().string();
    std::replace(dos.begin(), dos.end(), '/', '\\');
    EXPECT_EQ(dos, c.currentDirectory);
    for (int drive = 1; drive <= 26; ++drive) {
        if (drive != C) {
            EXPECT_EQ(DriveKind::Free, win::DriveAt(drive).kind) << drive;
        }
    }
    // Numbers on either side of 1 to 26 read as free drives, so asking for them is allowed.
    EXPECT_EQ(DriveKind::Free, win::DriveAt(0).kind);
    EXPECT_EQ(DriveKind::Free, win::DriveAt(27).kind);
}

// The index here is one less than the drive number: 0 is A:, 2 is C: and 10 is K:. A free letter
// such as B: at 1 and an index out of range such as -1 or 26 both give 0.
TEST_F(Workstation, DriveTypesAsTheSystemGivesThem) {
    const struct {
        int index;
        uint16_t type;
    } cases[] = {
        {0, win::DRIVE_REMOVABLE},
        {1, 0},
        {2, win::DRIVE_FIXED},
        {10, win::DRIVE_REMOTE},
        {25, 0},
        {-1, 0},
        {26, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.type, win::GetDriveType(c.index)) << "index " << c.index;
    win::FreeDrive(K);
    EXPECT_EQ(0, win::GetDriveType(K - 1));
}

TEST_F(Workstation, ChangeDriveRefusesFreeLettersAndKeepsTheCurrentOne) {
    // 2 and 26 are letters without a drive, B: and Z:, while 0, 27 and -1 are no letters at all.
    // Both kinds give -1.
    for (int drive : {0, 2, 26, 27, -1})
        EXPECT_EQ(-1, win::ChangeDrive(drive)) << drive;
    EXPECT_EQ(C, win::GetCurrentDrive());
    EXPECT_EQ(0, win::ChangeDrive(K));
    EXPECT_EQ(K, win::GetCurrentDrive());
}

TEST_F(Workstation, EachDriveKeepsItsOwnCurrentDirectory) {
    EXPECT_EQ("C:\\SETUP", CurrentDirectory());
    ASSERT_EQ(0, win::ChangeDrive(K));
    EXPECT_EQ("K:\\", CurrentDirectory());
    // Changing C:'s directory from K: leaves K: current and its directory as it was.
    EXPECT_EQ(0, win::ChangeDirectory("C:\\SETUP\\SUB"));
    EXPECT_EQ(K, win::GetCurrentDrive());
    EXPECT_EQ("K:\\", CurrentDirectory());
    // A name without a letter is taken from K:, the current drive, and the text kept is the host's
    // NLM and not the "nlm" that was asked for.
    EXPECT_EQ(0, win::ChangeDirectory("nlm"));
    EXPECT_EQ("K:\\NLM", CurrentDirectory());
    ASSERT_EQ(0, win::ChangeDrive(C));
    EXPECT_EQ("C:\\SETUP\\Sub", CurrentDirectory()); // the host's spelling
    EXPECT_EQ("K:\\NLM", "K:" + win::DriveAt(K).currentDirectory);
}

// The size counts the closing null: "C:\SETUP" has 8 characters and needs 9, "A:\" has 3 and needs
// 4. When it does not fit, the text is emptied and not left as it was.
TEST_F(Workstation, GetCurrentDirectoryIsBoundedByTheCallersBuffer) {
    const struct {
        int drive;
        size_t size;
        const char* expected; // nullptr: does not fit
    } cases[] = {
        {C, 256, "C:\\SETUP"}, {C, 9, "C:\\SETUP"}, {C, 8, nullptr},
        {C, 0, nullptr},       {A, 4, "A:\\"},      {A, 3, nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(0, win::ChangeDrive(c.drive));
        std::string text = "untouched";
        bool fits = win::GetCurrentDirectory(text, c.size);
        SCOPED_TRACE(testing::Message() << "drive " << c.drive << " size " << c.size);
        EXPECT_EQ(c.expected != nullptr, fits);
        EXPECT_EQ(c.expected ? c.expected : "", text);
    }
}

TEST_F(Workstation, CurrentDirectoryOfAFreedCurrentDriveCannotBeHad) {
    // The freed drive stays the current one, so a name without a letter has no directory to start
    // from and is refused as well.
    win::FreeDrive(C);
    std::string text = "untouched";
    EXPECT_FALSE(win::GetCurrentDirectory(text, 256));
    EXPECT_EQ("", text);
    EXPECT_EQ("refused", Resolve("SETUP.HLP"));
}

TEST_F(Workstation, ChangeDirectoryRefusesWhatIsNoFolderOnTheDrive) {
    // The refusals cover a missing folder, files, a climb above the root, a free drive, the server
    // form even though that folder exists, and an empty path. The directory is read again after
    // each one, since a refused change must leave it alone.
    for (const char* path : {"\\NOSUCH", "setup.hlp", "..\\..", "B:\\", "SALES/SYS:\\PUBLIC",
                             "k:\\nlm\\autoldr5.nlm", ""}) {
        EXPECT_EQ(-1, win::ChangeDirectory(path)) << path;
        EXPECT_EQ("C:\\SETUP", CurrentDirectory()) << path;
    }
    EXPECT_EQ(0, win::ChangeDirectory(".."));
    EXPECT_EQ("C:\\", CurrentDirectory());
    EXPECT_EQ(0, win::ChangeDirectory("setup/sub"));
    EXPECT_EQ("C:\\SETUP\\Sub", CurrentDirectory());
    EXPECT_EQ(0, win::ChangeDirectory("C:\\"));
    EXPECT_EQ("C:\\", CurrentDirectory());
}

TEST_F(Workstation, SavedDirectoryComesBackThroughChangeDirectory) {
    // The saved text carries its drive letter, so it can be handed back to ChangeDirectory as it
    // is.
    std::string saved = CurrentDirectory();
    ASSERT_EQ(0, win::ChangeDirectory("\\"));
    ASSERT_EQ(0, win::ChangeDrive(K));
    ASSERT_EQ(0, win::ChangeDrive(C));
    ASSERT_EQ(0, win::ChangeDirectory(saved));
    EXPECT_EQ(saved, CurrentDirectory());
}

TEST_F(Workstation, CurrentDirectoryIsOemTextOfTheHostName) {
    // The literals are split because "b" and "e" are hex digits: written in one piece, the escape
    // would take them in as part of its number.
    folder.MakeFolder("c/\xC3\x9C"
                      "ber"); // "Über" in UTF-8
    ASSERT_EQ(0, win::ChangeDirectory("\\\x9A"
                                      "BER")); // OEM 0x9A is "Ü"
    std::string text = CurrentDirectory();
    EXPECT_EQ("C:\\\x9A"
              "ber",
              text);
    win::OemToAnsi(text);
    EXPECT_EQ("C:\\\xDC"
              "ber",
              text); // "Ü" in Windows-1252
    ASSERT_EQ(0, win::ChangeDirectory("\\"));
    EXPECT_EQ(0, win::ChangeDirectory("C:\\\x9A"
                                      "ber"));
}

// Only the text is tidied: a leading separator is added, doubled and closing ones go, and ".." is
// worked out on the names. A climb above the root stops at the root here, whereas ResolvePath
// refuses such a path.
TEST_F(Workstation, SetDriveTidiesTheCurrentDirectory) {
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {
        {"", "\\"},
        {"\\", "\\"},
        {"PUBLIC/", "\\PUBLIC"},
        {"\\A\\\\B\\", "\\A\\B"},
        {"\\A\\..\\B", "\\B"},
        {"\\..\\..", "\\"},
    };
    for (const auto& c : cases) {
        win::SetDrive(X, Drive(DriveKind::Remote, folder.Path(), c.given));
        EXPECT_EQ(c.kept, win::DriveAt(X).currentDirectory) << c.given;
    }
    // A default DriveInfo has the kind Free, so setting it takes the drive away.
    win::SetDrive(X, DriveInfo{});
    EXPECT_EQ(DriveKind::Free, win::DriveAt(X).kind);
}

TEST_F(Workstation, ErrorModeIsKeptAndReturned) {
    uint16_t before = win::SetErrorMode(win::SEM_FAILCRITICALERRORS);
    // Each call returns the mode that was set before it, so this one both checks the new mode and
    // puts the old one back.
    EXPECT_EQ(win::SEM_FAILCRITICALERRORS, win::SetErrorMode(before));
    EXPECT_EQ(before, win::SetErrorMode(before));
}

TEST_F(Workstation, ResolvesEveryFormMatchingNamesWithoutRegardToCase) {
    const struct {
        const char* path;
        const char* host;
    } cases[] = {
        // drive-relative: the drive's current directory
        {"k:mediasvc.cfg", "k/MEDIASVC.CFG"},
        {"k:new.cfg", "k/new.cfg"},
        {"K:NLM\\autoldr5.nlm", "k/NLM/AUTOLDR5.NLM"},
        // absolute on a drive
        {"A:\\KVSETUP.INF", "a/KVSETUP.INF"},
        {"a:\\kvsetup.inf", "a/KVSETUP.INF"},
        {"A:/KVSETUP.INF", "a/KVSETUP.INF"},
        {"A:\\", "a"},
        {"k:\\NewDir\\NewFile.TXT", "k/NewDir/NewFile.TXT"},
        {"k:\\MEDIASVC.CFG\\below", "k/MEDIASVC.CFG/below"},
        // the current drive and directory
        {"SETUP.HLP", "c/SETUP/setup.hlp"},
        {"sub\\X.TXT", "c/SETUP/Sub/x.txt"},
        {"\\setup\\setup.hlp", "c/SETUP/setup.hlp"},
        {"..\\SETUP\\.\\setup.hlp", "c/SETUP/setup.hlp"},
        {".\\", "c/SETUP"},
        // dots and doubled separators
        {"k:\\nlm\\..\\mediasvc.cfg", "k/MEDIASVC.CFG"},
        {"k:\\\\NLM\\\\.\\AUTOLDR5.NLM", "k/NLM/AUTOLDR5.NLM"},
        // the server form, through the resolver
        {"SALES/SYS:\\PUBLIC\\KEELVANE.HOM", "sales/sys/PUBLIC/KEELVANE.HOM"},
        {"SALES/sys:public/keelvane.hom", "sales/sys/PUBLIC/KEELVANE.HOM"},
        {"SALES/SYS:PUBLIC\\KEELVANE.HOM", "sales/sys/PUBLIC/KEELVANE.HOM"},
        // ANSI names meet the host's UTF-8 ones
        {"k:\xE9t\xE9.txt", "k/\xC3\xA9t\xC3\xA9.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.host, Resolve(c.path)) << c.path;
}

TEST_F(Workstation, RefusesPathsThatLeaveTheirRootOrNameNothing) {
    // The length of 15 is given because the text holds a null after "k:media". Without it the
    // string would end there and name an ordinary new file, which resolves.
    const std::string nul("k:media\0svc.cfg", 15);
    for (const std::string& path : std::initializer_list<std::string>{
             "k:..\\outside\\secret", "k:\\nlm\\..\\..\\outside\\secret", "..\\..\\outside", "\\..",
             "SALES/SYS:\\..\\..\\outside\\secret", "SALES/SYS:..", "B:\\X", "OTHER/SYS:\\X",
             "SALES/VOL1:\\X", "SALES/:\\X", "/SYS:\\X", "SALES/SYS/X:\\Y", "SYS:\\PUBLIC", "k:a:b",
             "1:\\X", "", nul}) {
        EXPECT_EQ("refused", Resolve(path)) << path;
    }
    win::SetVolumeResolver(nullptr);
    EXPECT_EQ("refused", Resolve("SALES/SYS:\\PUBLIC\\KEELVANE.HOM"));
}

TEST_F(Workstation, RefusesADriveWhoseFolderIsGone) {
    // SetDrive accepts a root that is not there; the refusal comes when a path on the drive is
    // used.
    win::SetDrive(X, Drive(DriveKind::Remote, folder / "gone"));
    EXPECT_EQ("refused", Resolve("x:file"));
    EXPECT_EQ(-1, win::ChangeDirectory("x:\\"));
}

TEST_F(Workstation, PrefersTheExactNameAmongNamesThatDifferInCase) {
    folder.Write("k/a.txt", "lower");
    folder.Write("k/A.TXT", "upper");
    EXPECT_EQ("k/a.txt", Resolve("k:a.txt"));
    EXPECT_EQ("k/A.TXT", Resolve("k:A.TXT"));
    // "A" is 0x41 and "a" is 0x61, so A.TXT comes before a.txt in byte order.
    EXPECT_EQ("k/A.TXT", Resolve("k:A.txt")); // neither exact: the first in byte order
}

TEST_F(Workstation, FollowsLinksOnlyWhileTheyStayInsideTheRoot) {
    std::filesystem::create_directory_symlink(folder / "k/NLM", folder / "k/inside");
    std::filesystem::create_directory_symlink("NLM", folder / "k/relative");
    std::filesystem::create_directory_symlink(folder / "outside", folder / "k/escape");
    std::filesystem::create_symlink(folder / "outside/secret", folder / "k/secret.cfg");
    std::filesystem::create_directory_symlink("../outside", folder / "k/up");
    std::filesystem::create_directory_symlink("/", folder / "k/slash");
    std::filesystem::create_symlink(folder / "nothing", folder / "k/dangling");
    const struct {
        const char* path;
        const char* host;
    } cases[] = {
        {"k:\\inside\\autoldr5.nlm", "k/NLM/AUTOLDR5.NLM"},
        {"k:\\RELATIVE\\new", "k/NLM/new"},
        {"k:\\escape\\secret", "refused"},
        {"k:\\escape", "refused"},
        {"k:\\secret.cfg", "refused"},
        {"k:\\up\\secret", "refused"},
        {"k:\\slash\\etc", "refused"},
        {"k:\\dangling", "refused"},
        // ".." is taken on the names, as DOS does, not on where a link leads
        {"k:\\inside\\..\\mediasvc.cfg", "k/MEDIASVC.CFG"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.host, Resolve(c.path)) << c.path;
    EXPECT_EQ(-1, win::ChangeDirectory("k:\\escape"));
    EXPECT_EQ(0, win::ChangeDirectory("k:\\inside"));
    // The directory keeps the name of the link and not of the NLM folder it leads to, in line with
    // ".." being taken on names.
    EXPECT_EQ("\\inside", win::DriveAt(K).currentDirectory);
}

// Existence is the resolution's own look: a name in any case, a folder, what a link inside the
// root leads to, and a file that cannot be read are there; a missing name or folder, and what
// the resolution refuses, are not.
TEST_F(Workstation, APathExistsWhereTheResolutionFindsIt) {
    std::filesystem::create_symlink(folder / "k/MEDIASVC.CFG", folder / "k/inside.cfg");
    std::filesystem::create_symlink(folder / "outside/secret", folder / "k/secret.cfg");
    std::filesystem::create_symlink(folder / "nothing", folder / "k/dangling");
    folder.Write("k/NLM/locked.nlm", "no one may read it");
    // Finding the file needs no right to read it, so it still exists for PathExists.
    std::filesystem::permissions(folder / "k/NLM/locked.nlm", std::filesystem::perms::none);
    const struct {
        const char* path;
        bool exists;
    } cases[] = {
        {"k:\\MEDIASVC.CFG", true},
        {"k:\\mediasvc.cfg", true},
        {"k:mediasvc.cfg", true},
        {"K:\\NLM", true},
        {"k:\\nlm\\autoldr5.nlm", true},
        {"k:\\", true},
        {"k:\\inside.cfg", true},
        {"k:\\NLM\\locked.nlm", true},
        {"SALES/SYS:\\PUBLIC\\keelvane.hom", true},
        {"k:\\mediasvc.hsi", false},
        {"k:\\HISTORY\\G00001.GEN", false},
        {"k:\\mediasvc.cfg\\x", false},
        {"k:\\secret.cfg", false},
        {"k:\\dangling", false},
        {"x:\\anything", false},
        {"OTHER/SYS:\\PUBLIC", false},
        {"k:\\..\\outside", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.exists, win::PathExists(c.path)) << c.path;
}

// A file named as a shell names it (absolute, or relative to the working directory) is found on
// the local drive with the deepest root that holds it; a network drive never.
TEST_F(Workstation, AHostFileIsNamedOnTheDeepestLocalDriveThatHoldsIt) {
    folder.Write("c/SETUP/a dir/job.ini", "job");
    // X: lies inside C:, so both hold job.ini and the deeper root must win: X:\job.ini and not
    // C:\SETUP\job.ini.
    win::SetDrive(X, Drive(DriveKind::Fixed, folder / "c/SETUP"));
    const std::string root = std::filesystem::canonical(folder.Path()).string();
    const struct {
        std::string given;
        std::string expected;
    } cases[] = {
        {root + "/a/KVSETUP.INF", "A:\\KVSETUP.INF"},
        {root + "/a/NEW.INI", "A:\\NEW.INI"},
        {root + "/c/SETUP/a dir/job.ini", "X:\\a dir\\job.ini"},
        {root + "/c/SETUP/Sub/../a dir//job.ini", "X:\\a dir\\job.ini"},
        {root + "/c/readme", "C:\\readme"},
        {"a dir/job.ini", "X:\\a dir\\job.ini"}, // from the working directory, c/SETUP
        {"job.ini", "X:\\job.ini"},
        {root + "/k/MEDIASVC.CFG", "none"},   // a network drive's
        {root + "/outside/secret", "none"},   // on no drive
        {root + "/c/NOSUCH/job.ini", "none"}, // a folder that is not there
        {root + "/a/..", "none"},
        {"", "none"},
    };
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process. The checks in between are not fatal, so
    // the line that restores it is reached even when a case fails.
    std::filesystem::current_path(folder / "c/SETUP");
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, win::ProgramPathOfHostFile(c.given).value_or("none")) << c.given;
    std::filesystem::current_path(before);
}

} // namespace

namespace {

// A drive's root is found when the drive is set, links followed, and holds until the drive is
// set again: a link to the root that is pointed elsewhere later does not move the drive. A root
// that was not there when the drive was set is found once it is.
TEST_F(Workstation, ADriveHoldsTheFolderItWasSetTo) {
    std::filesystem::create_directory_symlink(folder / "k", folder / "mapped");
    win::SetDrive(X, Drive(DriveKind::Remote, folder / "mapped"));
    std::filesystem::remove(folder / "mapped");
    std::filesystem::create_directory_symlink(folder / "a", folder / "mapped");
    // The link now leads to a, yet the file is found in k, the folder the link led to when the
    // drive was set.
    EXPECT_EQ("k/MEDIASVC.CFG", Resolve("x:mediasvc.cfg"));
    win::SetDrive(X, Drive(DriveKind::Remote, folder / "mapped"));
    EXPECT_EQ("a/KVSETUP.INF", Resolve("x:kvsetup.inf"));

    win::SetDrive(X, Drive(DriveKind::Remote, folder / "later"));
    EXPECT_EQ("refused", Resolve("x:file"));
    // Writing the file creates the root, and the next look finds it without another SetDrive.
    folder.Write("later/FILE", "now there");
    EXPECT_EQ("later/FILE", Resolve("x:file"));
}

} // namespace
