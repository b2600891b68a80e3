// Server discovery, home directory, activity check and temporary drive mapping on a
// throw-away network.
#include "setup/server/drive_mapping.h"
#include "setup/server/server_discovery.h"

#include "setup/model/setup_state.h"
#include "setup/server/server_drive.h"
#include "tests/support/network_fixture.h"
#include "tests/support/program_environment.h"
#include "tests/support/semaphore_holder.h"

#include "platform/win/kernel/drives.h"

#include <gtest/gtest.h>

namespace {

using test_support::NetworkFixture;
using test_support::SemaphoreHolder;

// SALES is the default server; Z and Y are its search drives, F its login drive.
void LoginDrives(NetworkFixture& net) {
    // Describes the network without starting it, so a test can still add to SALES before it calls
    // Start. KEELVANE\NLM has to exist because the home mapping goes to the NLM folder below the
    // home path.
    net.Server("SALES").Volume("SYS").Dir("PUBLIC\\DOS").Dir("SYSTEM").Dir("KEELVANE\\NLM");
    net.DefaultServer("SALES")
        .Attached({"SALES"})
        .Drive('F', "SALES/SYS:\\")
        .Drive('Z', "SALES/SYS:\\PUBLIC")
        .Drive('Y', "SALES/SYS:\\PUBLIC\\DOS");
}

std::string CurrentDirectory() {
    std::string directory;
    win::GetCurrentDirectory(directory, 256);
    return directory;
}

} // namespace

// The file alone is not enough: EMPTY has one without text and counts as a server without the
// backup server, the same as ACCT, which has the folder but no file.
TEST(HomeFile, TellsWhichServersCarryTheBackupServer) {
    NetworkFixture net;
    net.Server("SALES").Volume("SYS").File("PUBLIC\\KEELVANE.HOM", "SYS:\\BACKUP");
    net.Server("EMPTY").Volume("SYS").File("PUBLIC\\KEELVANE.HOM", "");
    net.Server("ACCT").Volume("SYS").Dir("PUBLIC");
    net.DefaultServer("SALES").Attached({"SALES"});
    net.Start();
    EXPECT_TRUE(HasHomeFile("SALES"));
    // The server name is matched without regard to case.
    EXPECT_TRUE(HasHomeFile("sales"));
    EXPECT_FALSE(HasHomeFile("EMPTY"));
    EXPECT_FALSE(HasHomeFile("ACCT"));
    EXPECT_FALSE(HasHomeFile("NOSUCH"));
    EXPECT_FALSE(HasHomeFile(""));
}

TEST(HomeFile, GivesTheHomeDirectoryInServerForm) {
    struct Case {
        std::string content;
        std::optional<std::string> home;
    };
    // Of the 300 letters the first 256 are kept; with "SALES/" in front the result has 262
    // characters.
    const std::string long300(300, 'D');
    // A text that names no server gets the name of the server asked and a slash in front. The
    // explicit length 11 carries a NUL into the content: "SYS:\KV" takes seven characters, the NUL
    // is the eighth, and the home text must stop there. An empty file gives no value at all, not
    // an empty string.
    const Case cases[] = {
        {"SYS:\\BACKUP", "SALES/SYS:\\BACKUP"},
        {"OTHER/VOL1:\\BACKUP", "OTHER/VOL1:\\BACKUP"}, // names another server: kept
        {std::string("SYS:\\KV\0junk", 11), "SALES/SYS:\\KV"},
        {long300, "SALES/" + long300.substr(0, 256)},
        {"", std::nullopt},
        // As an editor saves it: the text ends at its line break, trailing blanks go.
        {"SYS:\\KEELVANE\r\n", "SALES/SYS:\\KEELVANE"},
        {"SYS:\\KEELVANE\n", "SALES/SYS:\\KEELVANE"},
        {"SYS:\\KEELVANE \t\r\nSECOND LINE\r\n", "SALES/SYS:\\KEELVANE"},
        {"ENG/VOL1:\\KV  ", "ENG/VOL1:\\KV"},
    };
    // The home file is part of the description made before Start, so each case needs a network of
    // its own.
    for (const Case& c : cases) {
        NetworkFixture net;
        net.Server("SALES").Volume("SYS").File("PUBLIC\\KEELVANE.HOM", c.content);
        net.DefaultServer("SALES").Attached({"SALES"});
        net.Start();
        EXPECT_EQ(c.home, ReadHomeDirectory("SALES")) << c.content;
    }
    EXPECT_EQ(std::nullopt, ReadHomeDirectory(""));
}

TEST(ActivityCheck, ActiveOnlyWithValueTwoAndAnotherHolder) {
    struct Case {
        int value;
        int openCount; // holders recorded by another party; 0: no semaphore
        bool active;
    };
    // {2, 1} is the one active row. The values 1 and 3 lie on either side of 2 and must not pass,
    // so the check is for equality and not for a minimum.
    const Case cases[] = {{0, 0, false}, {2, 1, true}, {1, 1, false}, {3, 1, false}};
    for (const Case& c : cases) {
        NetworkFixture net;
        net.Server("SALES").Volume("SYS").Dir("PUBLIC");
        // With no holders the semaphore is left out of the description, which lets the test see
        // whether the check itself creates one.
        if (c.openCount > 0)
            net.Semaphore("SALES", "K50State", c.value, c.openCount);
        net.DefaultServer("SALES").Attached({"SALES"});
        net.Start();
        EXPECT_EQ(c.active, IsBackupServerActive("SALES")) << c.value << "/" << c.openCount;
        // The check never leaves a holder behind.
        std::optional<std::string> state = net.ReadSemaphoreFile("SALES");
        // Without a semaphore beforehand, either there is no state file or it does not mention
        // K50State. With one, the count must still be 1; a check that opened the semaphore and
        // kept it would show 2.
        if (c.openCount == 0)
            EXPECT_TRUE(!state || state->find("K50State") == std::string::npos);
        else
            EXPECT_NE(std::string::npos, state->find("OpenCount=1"));
    }
}

TEST(ActivityCheck, SeesABackupServerRunningInAnotherProcess) {
    NetworkFixture net;
    net.Server("SALES").Volume("SYS").Dir("PUBLIC");
    net.Server("ENG").Volume("SYS").Dir("PUBLIC");
    net.DefaultServer("SALES").Attached({"SALES"});
    net.Start();
    SemaphoreHolder holder(net.ServerFolder("SALES"), "SALES", "K50State", 2);
    ASSERT_TRUE(holder.Holding()) << holder.Output();
    EXPECT_TRUE(IsBackupServerActive("SALES"));
    EXPECT_FALSE(IsBackupServerActive("ENG")); // not attached: counts as not active
    EXPECT_FALSE(IsBackupServerActive(""));
    // Once the holder stops, the same server must turn inactive: the answer follows the live
    // holders, not the fact that one was there before.
    holder.Stop();
    EXPECT_FALSE(IsBackupServerActive("SALES"));
}

TEST(DriveMapping, TakesTheFirstFreeLetterAfterTheSearchDrives) {
    NetworkFixture net;
    LoginDrives(net);
    net.Start();
    test_support::ProgramEnvironment program;
    SetupState dialog;
    dialog.LoadPathPatterns();
    dialog.serverName = "SALES";
    dialog.homePath = "SALES/SYS:\\KEELVANE";
    const int drive = win::GetCurrentDrive();
    const std::string directory = CurrentDirectory();

    ASSERT_EQ(0, MapHomeDrive(dialog));
    // Drive numbers count from A as 1, so F is 6, G is 7 and X is 24. Z and Y are taken, and the
    // next letter down from them is X.
    EXPECT_EQ(24, dialog.mappedDrive);
    EXPECT_EQ("x:mediasvc.cfg", dialog.configPath());
    EXPECT_EQ("x:mediasvc.hsi", dialog.configBackupPath());
    // The home mapping puts its letter into the configuration paths. The stop script lies in the
    // system directory and keeps its "?" until MapSystemDrive.
    EXPECT_EQ("?:kstop.ncf", dialog.stopScriptPath());
    EXPECT_EQ(win::DriveKind::Remote, win::DriveAt(24).kind);
    // Has to be checked while the drive is mapped. The path has no backslash after the colon and
    // resolves to the folder X stands for, NLM below homePath.
    EXPECT_EQ(net.HostPath("SALES", "SYS", "KEELVANE\\NLM\\mediasvc.cfg"),
              win::ResolvePath(dialog.configPath()));
    ReleaseTemporaryDrive(dialog);
    EXPECT_EQ(drive, win::GetCurrentDrive());
    EXPECT_EQ(directory, CurrentDirectory());
    // Whether a mapping is live must be read from the drive itself, since mappedDrive keeps its
    // number after the release.
    EXPECT_EQ(win::DriveKind::Free, win::DriveAt(24).kind);
    EXPECT_EQ(24, dialog.mappedDrive); // left as it was by the release

    // The system directory takes the same letter again.
    ASSERT_EQ(0, MapSystemDrive(dialog));
    EXPECT_EQ(24, dialog.mappedDrive);
    EXPECT_EQ("x:kstop.ncf", dialog.stopScriptPath());
    EXPECT_EQ("x:kstop.hsi", dialog.stopScriptBackupPath());
    ReleaseTemporaryDrive(dialog);
}

TEST(DriveMapping, ChangedDriveAndDirectoryAreRestored) {
    NetworkFixture net;
    LoginDrives(net);
    net.Start();
    test_support::ProgramEnvironment program;
    SetupState dialog;
    dialog.LoadPathPatterns();
    // serverName stays unset here: homePath already carries the server, and the mapping succeeds
    // on it alone.
    dialog.homePath = "SALES/SYS:\\KEELVANE";
    ASSERT_EQ(0, win::ChangeDrive(6)); // F:
    ASSERT_EQ(0, win::ChangeDirectory("\\SYSTEM"));
    ASSERT_EQ(0, MapHomeDrive(dialog));
    ASSERT_EQ(0, win::ChangeDrive(dialog.mappedDrive)); // the copy works on the mapped drive
    // The release must also undo a change of drive made after the mapping, and return to F:\SYSTEM
    // rather than to the root of F.
    ReleaseTemporaryDrive(dialog);
    EXPECT_EQ(6, win::GetCurrentDrive());
    EXPECT_EQ("F:\\SYSTEM", CurrentDirectory());
}

TEST(DriveMapping, FailsWithoutANetworkLetterOrAServerPart) {
    {
        // Only letters below G are network drives: nothing is examined, nothing mapped.
        NetworkFixture net;
        net.Server("SALES").Volume("SYS").Dir("KEELVANE\\NLM");
        net.DefaultServer("SALES").Attached({"SALES"}).Drive('F', "SALES/SYS:\\");
        net.Start();
        test_support::ProgramEnvironment program;
        SetupState dialog;
        dialog.LoadPathPatterns();
        dialog.homePath = "SALES/SYS:\\KEELVANE";
        // The value 0 has opposite meanings: MapTemporaryDrive gives 0 when no drive was mapped,
        // while MapHomeDrive gives 0 for success and -1 for failure.
        EXPECT_EQ(0, MapTemporaryDrive(dialog, "SALES/SYS:\\KEELVANE"));
        EXPECT_EQ(-1, MapHomeDrive(dialog));
        EXPECT_EQ(0, dialog.mappedDrive);
        EXPECT_EQ("?:mediasvc.cfg", dialog.configPath());
    }
    {
        NetworkFixture net;
        LoginDrives(net);
        net.Start();
        test_support::ProgramEnvironment program;
        SetupState dialog;
        EXPECT_EQ(0, MapTemporaryDrive(dialog, "SYS:\\KEELVANE")); // no '/'
        EXPECT_EQ(win::DriveKind::Free, win::DriveAt(24).kind);
    }
}

TEST(DriveMapping, AHomeTextThatClimbsOutOfItsVolumeIsRefused) {
    NetworkFixture net;
    LoginDrives(net);
    // Adds the home file to the SALES that LoginDrives has described; this has to come before
    // Start.
    net.Server("SALES").Volume("SYS").File("PUBLIC\\KEELVANE.HOM", "SYS:\\..\\..\\..");
    net.Start();
    test_support::ProgramEnvironment program;
    SetupState dialog;
    dialog.LoadPathPatterns();
    dialog.serverName = "SALES";
    dialog.homePath = ReadHomeDirectory("SALES").value_or("");
    // Reading does not judge the path: the ".." parts come through unchanged, and the refusal
    // comes from the mapping.
    EXPECT_EQ("SALES/SYS:\\..\\..\\..", dialog.homePath);
    EXPECT_EQ(-1, MapHomeDrive(dialog));
    for (int drive = 7; drive <= 24; ++drive) // below the search drives Z and Y
        EXPECT_EQ(win::DriveKind::Free, win::DriveAt(drive).kind) << drive;
}

// The scoped mapping: each folder mapped for the scope and named, released at its end; a folder
// that cannot be mapped leaves the drives as they were.
TEST(ServerDrive, MapsForItsScopeAndNamesItsFolder) {
    NetworkFixture net;
    LoginDrives(net);
    net.Start();
    test_support::ProgramEnvironment program;
    SetupState state;
    state.LoadPathPatterns();
    state.serverName = "SALES";
    state.homePath = "SALES/SYS:\\KEELVANE";
    const int drive = win::GetCurrentDrive();
    const std::string directory = CurrentDirectory();
    struct Case {
        ServerDrive::Folder folder;
        const char* name;
        // Points into state, so reading it after the mapping shows the path with its letter; a
        // copy made here would keep the text from before.
        const std::string* path;
        const char* mappedPath;
    };
    const Case cases[] = {
        {ServerDrive::Folder::Home, "SALES/SYS:\\KEELVANE\\NLM", &state.config.path,
         "x:mediasvc.cfg"},
        {ServerDrive::Folder::System, "SALES/SYS:\\SYSTEM", &state.stopScript.path, "x:kstop.ncf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends the mapping, so the checks after it see what the destructor has
            // put back.
            const ServerDrive mapped(state, c.folder);
            EXPECT_TRUE(mapped.Mapped());
            EXPECT_EQ(c.name, mapped.FolderName());
            EXPECT_EQ(c.mappedPath, *c.path);
            EXPECT_EQ(win::DriveKind::Remote, win::DriveAt(24).kind);
            // mappedPath + 2 skips "x:", so the first case expects
            // "SALES/SYS:\KEELVANE\NLM\mediasvc.cfg": OnServer turns the drive path back into the
            // server's.
            EXPECT_EQ(std::string(c.name) + "\\" + (c.mappedPath + 2), OnServer(c.name, *c.path));
        }
        EXPECT_EQ(win::DriveKind::Free, win::DriveAt(24).kind);
        EXPECT_EQ(drive, win::GetCurrentDrive());
        EXPECT_EQ(directory, CurrentDirectory());
    }
    state.homePath = "SALES/SYS:\\NOWHERE";
    {
        const ServerDrive missing(state, ServerDrive::Folder::Home);
        EXPECT_FALSE(missing.Mapped());
        // The folder's name is there even when the mapping failed.
        EXPECT_EQ("SALES/SYS:\\NOWHERE\\NLM", missing.FolderName());
    }
    for (int letter = 7; letter <= 24; ++letter)
        EXPECT_EQ(win::DriveKind::Free, win::DriveAt(letter).kind) << letter;
    EXPECT_EQ(drive, win::GetCurrentDrive());
}
