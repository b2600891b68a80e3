// The NetWare client over throw-away networks: start-up from the workstation file, the bindery,
// connections, semaphores, drive state, mapping and server-qualified paths.
#include "platform/netware/client.h"
#include "platform/win/kernel/dos_file.h"
#include "platform/win/kernel/drives.h"
#include "tests/support/network_fixture.h"
#include "tests/support/semaphore_holder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace netware;
using test_support::NetworkFixture;
using test_support::SemaphoreHolder;

namespace {

// Changes the host's current folder for one test.
class CurrentFolder {
public:
    // The old folder is saved in the initialiser, before the change, so the destructor can go back
    // to it even when an assertion leaves the test early.
    explicit CurrentFolder(const std::string& folder) : saved(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentFolder() { fs::current_path(saved); }

private:
    fs::path saved;
};

// The fixture the tests share. Google Test builds a new Client for each test, so each one starts
// from the network SetUp describes and may add to it through net before it calls net.Start(). A
// test that needs a particular workstation file uses StartWith instead, which writes the text and
// calls Startup itself.
class Client : public testing::Test {
protected:
    // SALES and ENG carry the backup server, ACCT is on the network but not attached.
    void SetUp() override {
        net.Server("SALES")
            .Volume("SYS")
            .File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE")
            .File("KEELVANE\\NLM\\mediasvc.cfg", "[NLM]\r\n")
            .Dir("PUBLIC\\DOS")
            .Dir("SYSTEM");
        net.Server("ENG").Volume("SYS").Dir("PUBLIC").Volume("VOL1").Dir("KEELVANE\\NLM");
        net.Server("ACCT").Volume("SYS").Dir("PUBLIC");
        // Three drives lead to the same volume at different depths, and A: is a local folder.
        // Letters not named here, such as X:, stay free for the mapping tests.
        net.DefaultServer("SALES")
            .Attached({"SALES", "ENG"})
            .Drive('F', "SALES/SYS:\\")
            .Drive('Z', "SALES/SYS:\\PUBLIC")
            .Drive('Y', "SALES/SYS:\\PUBLIC\\DOS")
            .LocalDrive('A', "removable", "disk")
            .CurrentDrive('A');
    }

    // Uses EXPECT because ASSERT can stand just in functions that return void; a failure is
    // recorded with the server's name and the test goes on.
    uint16_t Connection(const char* server) {
        uint16_t connection = 0;
        EXPECT_EQ(SUCCESSFUL, GetConnectionHandle(server, 0, &connection, nullptr)) << server;
        return connection;
    }

    // Starts with a workstation file of the given text and returns what went to standard error.
    std::string StartWith(const std::string& text) {
        test_support::WriteHostFile(net.Root() + "/NET.CFG", text);
        ::setenv("NET_CFG", (net.Root() + "/NET.CFG").c_str(), 1);
        // Capturing starts before Startup, so a message from either call below is caught.
        testing::internal::CaptureStderr();
        Startup();
        GetWorkstationFileProblem(); // the first operation says what is wrong
        return testing::internal::GetCapturedStderr();
    }

    NetworkFixture net;
};

} // namespace

TEST_F(Client, StartsFromTheWorkstationFile) {
    testing::internal::CaptureStderr();
    net.Start();
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    // Zero stands for no connection throughout these tests, so a default connection must be
    // something else and must equal the one found by name.
    uint16_t connection = 0;
    ASSERT_EQ(SUCCESSFUL, GetDefaultConnectionID(&connection));
    EXPECT_NE(0, connection);
    EXPECT_EQ(Connection("SALES"), connection);

    EXPECT_EQ(1, win::GetCurrentDrive());
    win::DriveInfo a = win::DriveAt(1);
    EXPECT_EQ(win::DriveKind::Removable, a.kind);
    EXPECT_EQ(net.Root() + "/disk", a.hostRoot);
    // GetDriveType counts from 0 for A:, so 2 is C:, while DriveAt counts from 1, where C: is 3.
    EXPECT_EQ(win::DRIVE_FIXED, win::GetDriveType(2)); // C: stays the host's root
    // Drive numbers 6, 26 and 25 are F:, Z: and Y:. A login drive has the volume's folder as its
    // root and keeps its directory as the current one, so the three share a hostRoot and differ in
    // currentDirectory. A drive made by MapDrive is rooted at the mapped directory instead.
    struct Expected {
        int drive;
        const char* directory;
    } remote[] = {{6, "\\"}, {26, "\\PUBLIC"}, {25, "\\PUBLIC\\DOS"}};
    for (const Expected& e : remote) {
        win::DriveInfo info = win::DriveAt(e.drive);
        EXPECT_EQ(win::DriveKind::Remote, info.kind) << e.drive;
        EXPECT_EQ(net.ServerFolder("SALES") + "/SYS", info.hostRoot);
        EXPECT_EQ(e.directory, info.currentDirectory);
        EXPECT_EQ("SALES", info.server);
        EXPECT_EQ("SYS", info.volume);
    }
    EXPECT_EQ(win::DriveKind::Free, win::DriveAt(24).kind);
}

TEST_F(Client, WithoutCurrentDriveTheHostFolderPicksIt) {
    // The folder of D: lies inside that of A:, so the folder Sub could be named through either
    // drive; the test expects D:\Sub rather than A:\deep\Sub.
    net.CurrentDrive(0).LocalDrive('D', "fixed", "disk/deep");
    fs::create_directories(net.Root() + "/disk/deep/Sub");
    {
        CurrentFolder here(net.Root() + "/disk/deep/Sub");
        net.Start();
        std::string directory;
        ASSERT_TRUE(win::GetCurrentDirectory(directory, 256));
        EXPECT_EQ("D:\\Sub", directory); // the deepest drive folder that holds it
    }
    {
        // The braces end the first CurrentFolder before this one starts. The network's root lies
        // above the folders of A: and D:, so neither of them holds it and the choice falls to C:.
        CurrentFolder here(net.Root());
        net.Start();
        EXPECT_EQ(3, win::GetCurrentDrive()); // C:, the host's root, holds every folder
        std::string directory;
        ASSERT_TRUE(win::GetCurrentDirectory(directory, 256));
        std::string expected = "C:" + net.Root();
        std::replace(expected.begin(), expected.end(), '/', '\\');
        EXPECT_EQ(expected, directory);
    }
}

TEST_F(Client, AbsentDefaultServerGivesNoDefaultConnection) {
    net.DefaultServer("");
    net.Start();
    // Starting from 99 shows that the failing call itself sets the connection to 0.
    uint16_t connection = 99;
    EXPECT_EQ(NO_DEFAULT_CONNECTION, GetDefaultConnectionID(&connection));
    EXPECT_EQ(0, connection);
    // Attachments do not depend on the default server: ENG is still reached by name.
    EXPECT_NE(0, Connection("ENG"));
}

TEST_F(Client, MalformedFileNamesFileAndLineAndLeavesNoNetwork) {
    // The misspelt section is the third line, which is the number the message must carry. The
    // valid lines above it do not count either: SALES is unknown afterwards, F: is free and the
    // current drive is C:, number 3.
    std::string error = StartWith("[Workstation]\nDefaultServer=SALES\n[Sever]\nSALES=x\n");
    EXPECT_NE(std::string::npos, error.find(net.Root() + "/NET.CFG:3: unknown section [Sever]"))
        << error;
    uint16_t connection = 0;
    EXPECT_EQ(NO_DEFAULT_CONNECTION, GetDefaultConnectionID(&connection));
    EXPECT_EQ(UNKNOWN_SERVER, GetConnectionHandle("SALES", 0, &connection, nullptr));
    EXPECT_EQ(win::DriveKind::Free, win::DriveAt(6).kind);
    EXPECT_EQ(3, win::GetCurrentDrive());
}

TEST_F(Client, FoldersThatAreNotThereAreReportedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"[Servers]\nSALES=network/SALES\nGONE=network/GONE\n", ":3: the folder network/GONE"},
        {"[Workstation]\nDefaultServer=SALES\n[Servers]\nSALES=network/SALES\n[Drives]\n"
         "F=SALES/VOL9:\\\n",
         ":6: drive F:: server SALES has no volume VOL9"},
        {"[Workstation]\nDefaultServer=SALES\n[Servers]\nSALES=network/SALES\n[Drives]\n"
         "G=SALES/SYS:\\NOWHERE\n",
         ":6: drive G:: no directory \\NOWHERE"},
        {"[Drives]\nA=removable nodisk\n", ":2: the folder nodisk of drive A:"},
    };
    // One bad entry is enough to leave no default connection, also in the texts where
    // DefaultServer names a server that is there.
    for (const Case& c : cases) {
        std::string error = StartWith(c.text);
        EXPECT_NE(std::string::npos, error.find(c.message)) << error;
        uint16_t connection = 0;
        EXPECT_EQ(NO_DEFAULT_CONNECTION, GetDefaultConnectionID(&connection));
    }
}

// A file that NET_CFG names but that does not exist is an error with a message, not a silent start
// without a network.
TEST_F(Client, MissingFileNamedByNetCfgIsReported) {
    ::setenv("NET_CFG", (net.Root() + "/NOFILE.CFG").c_str(), 1);
    testing::internal::CaptureStderr();
    Startup();
    GetWorkstationFileProblem();
    std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, error.find("NOFILE.CFG: cannot read")) << error;
    uint16_t connection = 0;
    EXPECT_EQ(NO_DEFAULT_CONNECTION, GetDefaultConnectionID(&connection));
}

TEST_F(Client, WithoutNetCfgTheCurrentFolderHoldsTheFile) {
    // Write just puts the file on disk. With NET_CFG unset, Startup has to find it through the
    // current folder, so the folder must be changed before Startup runs.
    net.Write();
    ::unsetenv("NET_CFG");
    CurrentFolder here(net.Root());
    Startup();
    uint16_t connection = 0;
    EXPECT_EQ(SUCCESSFUL, GetDefaultConnectionID(&connection));
    Shutdown();
}

TEST_F(Client, BinderyListsTheServersInFileOrder) {
    net.Start();
    uint16_t connection = 0;
    ASSERT_EQ(SUCCESSFUL, GetDefaultConnectionID(&connection));
    std::vector<std::string> names;
    // The id 0xFFFFFFFF starts a scan; each call then puts the found object's id there, and
    // passing it back continues after that object. Ids must rise strictly, which previous checks.
    uint32_t id = 0xFFFFFFFF, previous = 0;
    char name[kObjectNameSize];
    uint16_t type = 0;
    uint8_t hasProperties, flags, security;
    while (ScanBinderyObject(connection, "*", OT_FILE_SERVER, &id, name, &type, &hasProperties,
                             &flags, &security) == SUCCESSFUL) {
        EXPECT_GT(id, previous);
        EXPECT_EQ(OT_FILE_SERVER, type);
        previous = id;
        names.push_back(name);
        // Stops a scan that would never reach its end; three servers are expected.
        ASSERT_LT(names.size(), 10u);
    }
    EXPECT_EQ((std::vector<std::string>{"SALES", "ENG", "ACCT"}), names);
    // The end stays the end; flags are optional.
    EXPECT_EQ(NO_SUCH_OBJECT, ScanBinderyObject(connection, "*", OT_FILE_SERVER, &id, name, nullptr,
                                                nullptr, nullptr, nullptr));

    id = 0xFFFFFFFF;
    // The question mark matches one character and case is ignored, so "e?G" finds ENG and nothing
    // else: the next call with the same id ends the scan. OT_WILD accepts objects of whatever
    // type.
    ASSERT_EQ(SUCCESSFUL, ScanBinderyObject(connection, "e?G", OT_WILD, &id, name, nullptr, nullptr,
                                            nullptr, nullptr));
    EXPECT_STREQ("ENG", name);
    EXPECT_EQ(NO_SUCH_OBJECT, ScanBinderyObject(connection, "e?G", OT_WILD, &id, name, nullptr,
                                                nullptr, nullptr, nullptr));
    // The id is set back to start a new scan; a type that no object has ends it at the first call.
    id = 0xFFFFFFFF;
    EXPECT_EQ(NO_SUCH_OBJECT, ScanBinderyObject(connection, "*", 0x0100, &id, name, nullptr,
                                                nullptr, nullptr, nullptr));
    EXPECT_EQ(INVALID_CONNECTION, ScanBinderyObject(0, "*", OT_FILE_SERVER, &id, name, nullptr,
                                                    nullptr, nullptr, nullptr));
}

TEST_F(Client, ConnectionByServerName) {
    net.Start();
    // A server on the network without an attachment gives NOT_ATTACHED, while a name the network
    // lacks, the empty one included, gives UNKNOWN_SERVER. The lower-case "eng" shows that case
    // does not matter.
    struct Case {
        const char* server;
        uint16_t result;
    } cases[] = {{"SALES", SUCCESSFUL},
                 {"eng", SUCCESSFUL},
                 {"ACCT", NOT_ATTACHED},
                 {"NOPE", UNKNOWN_SERVER},
                 {"", UNKNOWN_SERVER}};
    for (const Case& c : cases) {
        // Both outs start at 77, so the checks show that the call writes them: a failure must
        // clear the connection, and the second out is 0 in each case.
        uint16_t connection = 77, unused = 77;
        EXPECT_EQ(c.result, GetConnectionHandle(c.server, 0, &connection, &unused)) << c.server;
        EXPECT_EQ(c.result == SUCCESSFUL, connection != 0) << c.server;
        EXPECT_EQ(0, unused);
    }
    EXPECT_NE(Connection("SALES"), Connection("ENG"));
}

TEST_F(Client, SemaphoreWithNoOtherHolder) {
    net.Start();
    uint16_t connection = Connection("SALES");
    uint32_t handle = 0;
    uint16_t openCount = 0;
    // Opening a semaphore that does not exist creates it with the initial value given, here 0, and
    // the count of 1 is this opening itself.
    ASSERT_EQ(SUCCESSFUL, OpenSemaphore(connection, "K50State", 0, &handle, &openCount));
    EXPECT_EQ(1, openCount);
    int16_t value = -1;
    EXPECT_EQ(SUCCESSFUL, ExamineSemaphore(connection, handle, &value, &openCount));
    EXPECT_EQ(0, value);
    EXPECT_EQ(1, openCount);
    // A handle belongs to the connection it was opened on, so the same number on ENG is refused.
    EXPECT_EQ(INVALID_SEMAPHORE, ExamineSemaphore(Connection("ENG"), handle, &value, &openCount));
    // The last close removes the semaphore and its file on the server, after which the handle is
    // no longer valid for closing or examining.
    EXPECT_EQ(SUCCESSFUL, CloseSemaphore(connection, handle));
    EXPECT_FALSE(net.ReadSemaphoreFile("SALES"));
    EXPECT_EQ(INVALID_SEMAPHORE, CloseSemaphore(connection, handle));
    EXPECT_EQ(INVALID_SEMAPHORE, ExamineSemaphore(connection, handle, &value, &openCount));
}

TEST_F(Client, SemaphoreHeldByAnotherProcess) {
    net.Start();
    // The holder is another process that starts from the same workstation file and keeps the
    // semaphore open with the value 2.
    SemaphoreHolder holder(net.Root() + "/NET.CFG", "SALES", "K50State", 2);
    ASSERT_TRUE(holder.Holding()) << holder.Output();
    uint16_t connection = Connection("SALES");
    uint32_t handle = 0;
    uint16_t openCount = 0;
    // The initial value 0 applies just to a semaphore this call creates. This one exists, so its
    // value stays 2, and the count becomes 2: the holder and this test.
    ASSERT_EQ(SUCCESSFUL, OpenSemaphore(connection, "K50State", 0, &handle, &openCount));
    EXPECT_EQ(2, openCount);
    int16_t value = 0;
    EXPECT_EQ(SUCCESSFUL, ExamineSemaphore(connection, handle, &value, &openCount));
    EXPECT_EQ(2, value);
    EXPECT_EQ(2, openCount);
    EXPECT_EQ(SUCCESSFUL, CloseSemaphore(connection, handle));
    // Closing here takes away just this test's opening. The file goes when the holder stops and
    // the count reaches 0.
    EXPECT_NE(std::string::npos, net.ReadSemaphoreFile("SALES").value_or("").find("OpenCount=1"));
    EXPECT_EQ(0, holder.Stop());
    EXPECT_FALSE(net.ReadSemaphoreFile("SALES"));
}

TEST_F(Client, SemaphoreValuesRecordedOnTheServer) {
    // The last two arguments are the value and the open count, written to each server's file
    // before the start. The same name on two servers means two separate semaphores, with the
    // values 1 and 3.
    net.Semaphore("SALES", "K50State", 1, 1).Semaphore("ENG", "K50State", 3, 1);
    net.Start();
    for (auto [server, expected] : {std::pair{"SALES", 1}, std::pair{"ENG", 3}}) {
        uint16_t connection = Connection(server);
        uint32_t handle = 0;
        uint16_t openCount = 0;
        ASSERT_EQ(SUCCESSFUL, OpenSemaphore(connection, "K50State", 0, &handle, &openCount));
        int16_t value = 0;
        EXPECT_EQ(SUCCESSFUL, ExamineSemaphore(connection, handle, &value, nullptr));
        EXPECT_EQ(expected, value) << server;
        // The recorded opening counts as another holder: 1 from the file and 1 from this call.
        EXPECT_EQ(2, openCount);
        EXPECT_EQ(SUCCESSFUL, CloseSemaphore(connection, handle));
    }
    // The close brings the count from 2 back to the recorded 1, so the file stays and must have
    // exactly these bytes, with both line ends kept.
    EXPECT_EQ("[K50State]\r\nValue=3\r\nOpenCount=1\r\n", net.ReadSemaphoreFile("ENG"));
    uint32_t handle = 0;
    EXPECT_EQ(INVALID_CONNECTION, OpenSemaphore(0, "K50State", 0, &handle, nullptr));
    // A semaphore needs a name; the empty one is refused although the connection is valid.
    EXPECT_EQ(INVALID_SEMAPHORE, OpenSemaphore(Connection("SALES"), "", 0, &handle, nullptr));
}

TEST_F(Client, DriveState) {
    net.Start();
    // Numbers run from 1 for A: to 26 for Z:, so 0 and 27 lie just outside the range, while 2 and
    // 24, B: and X:, are letters with nothing behind them. A null path means the path is not
    // compared.
    struct Case {
        uint16_t drive;
        uint16_t result;
        uint16_t status;
        const char* path;
    } cases[] = {
        {1, SUCCESSFUL, DRIVE_STATUS_LOCAL, "A:\\"},
        {3, SUCCESSFUL, DRIVE_STATUS_LOCAL, nullptr},
        {6, SUCCESSFUL, DRIVE_STATUS_NETWARE, "SALES/SYS:\\"},
        {25, SUCCESSFUL, DRIVE_STATUS_NETWARE, "SALES/SYS:\\PUBLIC\\DOS"},
        {24, INVALID_DRIVE, 0, ""},
        {2, INVALID_DRIVE, 0, ""},
        {0, INVALID_DRIVE, 0, ""},
        {27, INVALID_DRIVE, 0, ""},
    };
    for (const Case& c : cases) {
        // First with no outs at all: the result must be the same whether or not the caller wants
        // the details.
        EXPECT_EQ(c.result, GetDriveStatus(c.drive, 0, nullptr, nullptr, nullptr)) << c.drive;
        // The starting values show that a refused drive still has its outs written: status and
        // connection 0 and an empty path.
        uint16_t status = 99, connection = 99;
        char path[kPathSize];
        EXPECT_EQ(c.result, GetDriveStatus(c.drive, 0, &status, &connection, path));
        EXPECT_EQ(c.status, status) << c.drive;
        EXPECT_EQ(c.status == DRIVE_STATUS_NETWARE ? Connection("SALES") : 0, connection);
        if (c.path) {
            EXPECT_STREQ(c.path, path);
        }
    }
}

TEST_F(Client, ParsesNetworkPaths) {
    net.Start();
    char server[kObjectNameSize], volume[kVolumeNameSize], directory[kPathSize];
    uint16_t connection = 0;
    // The server comes back in the network's own spelling, SALES for "sales", so callers can
    // compare names.
    EXPECT_EQ(SUCCESSFUL, ParseNetworkPath("sales/SYS:\\KEELVANE\\NLM", server, &connection, volume,
                                           directory));
    EXPECT_STREQ("SALES", server);
    EXPECT_EQ(Connection("SALES"), connection);
    EXPECT_STREQ("SYS", volume);
    EXPECT_STREQ("\\KEELVANE\\NLM", directory);
    // The outs the program does not want may be null.
    EXPECT_EQ(SUCCESSFUL,
              ParseNetworkPath("ENG/VOL1:\\KEELVANE", server, &connection, nullptr, nullptr));
    EXPECT_EQ(Connection("ENG"), connection);

    // Without a server the path is on the default one, SALES, and a directory without a leading
    // backslash counts from the volume's root.
    EXPECT_EQ(SUCCESSFUL, ParseNetworkPath("SYS:PUBLIC", server, &connection, volume, directory));
    EXPECT_STREQ("SALES", server);
    EXPECT_STREQ("\\PUBLIC", directory);
    // A drive path without a leading backslash continues from the drive's current directory: Z:
    // stands in \PUBLIC, so "z:DOS" is \PUBLIC\DOS.
    EXPECT_EQ(SUCCESSFUL, ParseNetworkPath("z:DOS", server, &connection, volume, directory));
    EXPECT_STREQ("SYS", volume);
    EXPECT_STREQ("\\PUBLIC\\DOS", directory);

    // For a known server without an attachment the name is still filled in, so the caller can say
    // which one it is; the connection is 0.
    EXPECT_EQ(NOT_ATTACHED, ParseNetworkPath("ACCT/SYS:\\", server, &connection, nullptr, nullptr));
    EXPECT_STREQ("ACCT", server);
    EXPECT_EQ(0, connection);
    EXPECT_EQ(UNKNOWN_SERVER,
              ParseNetworkPath("NOPE/SYS:\\", server, &connection, nullptr, nullptr));
    EXPECT_EQ(0, connection);
    // In order: no volume, a climb above the volume's root, a local drive, and an empty volume
    // name.
    for (const char* bad : {"SALES", "SALES/SYS:\\..\\..", "a:\\", "SALES/:\\"})
        EXPECT_EQ(INVALID_PATH, ParseNetworkPath(bad, server, &connection, volume, directory))
            << bad;
}

TEST_F(Client, MapsADriveToAServerDirectory) {
    net.Start();
    uint16_t sales = Connection("SALES");
    // Drive 24 is X:. The path is in lower case, yet the drive's hostRoot must have the spelling
    // the folders have on disk.
    ASSERT_EQ(SUCCESSFUL, MapDrive(24, sales, 0, "sys:\\keelvane\\nlm", 0));
    win::DriveInfo x = win::DriveAt(24);
    EXPECT_EQ(win::DriveKind::Remote, x.kind);
    EXPECT_EQ(win::DRIVE_REMOTE, win::GetDriveType(23));
    // The mapped directory is the drive's root.
    EXPECT_EQ(net.HostPath("SALES", "SYS", "KEELVANE\\NLM"), x.hostRoot);
    EXPECT_EQ("\\", x.currentDirectory);
    EXPECT_EQ("SALES", x.server);
    EXPECT_EQ(SUCCESSFUL, GetDriveStatus(24, 0, nullptr, nullptr, nullptr));
    // A name without a directory is in the mapped directory.
    EXPECT_EQ(net.HostPath("SALES", "SYS", "KEELVANE\\NLM\\mediasvc.cfg"),
              win::ResolvePath("x:mediasvc.cfg"));
    EXPECT_EQ(net.HostPath("SALES", "SYS", "KEELVANE\\NLM\\mediasvc.cfg"),
              win::ResolvePath("x:\\mediasvc.cfg"));
    // The file exists in the volume, but it lies above the mapped directory, which is the drive's
    // root, so the path may not climb to it.
    EXPECT_EQ(std::nullopt, win::ResolvePath("x:\\..\\PUBLIC\\KEELVANE.HOM"));
    int handle = win::OpenReadShared("x:MEDIASVC.CFG");
    ASSERT_GE(handle, 0);
    char bytes[16];
    // The fixture wrote "[NLM]" and a two-byte line end, 5 + 2 = 7 bytes; the buffer is larger, so
    // the count shows the file's true length.
    EXPECT_EQ(7, win::ReadBytes(handle, bytes, sizeof bytes));
    win::CloseFileHandle(handle);

    EXPECT_EQ(SUCCESSFUL, MapDrive(23, Connection("ENG"), 0, "VOL1:\\KEELVANE", 0));
    EXPECT_EQ(net.HostPath("ENG", "VOL1", "KEELVANE"), win::DriveAt(23).hostRoot);
    // A volume with no directory after it maps the volume's root.
    EXPECT_EQ(SUCCESSFUL, MapDrive(22, sales, 0, "SYS:", 0));
    EXPECT_EQ("\\", win::DriveAt(22).currentDirectory);
}

TEST_F(Client, MapRefusesWhatItCannotMap) {
    fs::create_directories(net.Root() + "/outside");
    // The link lies inside the volume but its target does not, which gives the table a path that
    // looks valid until the link is followed.
    fs::create_directory_symlink(net.Root() + "/outside", net.ServerFolder("SALES") + "/SYS/LINK");
    net.Start();
    uint16_t sales = Connection("SALES");
    // The cases differ from a mapping that works in one respect each: the directory, the drive
    // number, the connection or the directory handle. Drives 26 and 1, Z: and A:, are taken, so a
    // mapping does not replace either a login drive or a local one.
    struct Case {
        uint16_t drive;
        uint16_t connection;
        uint8_t directoryHandle;
        const char* directory;
        uint16_t result;
    } cases[] = {
        {24, sales, 0, "SYS:\\NOWHERE", INVALID_PATH},
        {24, sales, 0, "SYS:\\PUBLIC\\KEELVANE.HOM", INVALID_PATH}, // a file, not a directory
        {24, sales, 0, "SYS:\\..\\..", INVALID_PATH},
        {24, sales, 0, "SYS:\\KEELVANE\\..\\..\\..\\ENG", INVALID_PATH},
        {24, sales, 0, "SYS:\\LINK", INVALID_PATH}, // leads out of the volume
        {24, sales, 0, "..:\\", INVALID_PATH},
        {24, sales, 0, ".:\\", INVALID_PATH},
        {24, sales, 0, "VOL9:\\", INVALID_PATH},
        {24, sales, 0, "ENG/VOL1:\\KEELVANE", INVALID_PATH}, // another server's path
        {24, sales, 0, "KEELVANE", INVALID_PATH},
        {26, sales, 0, "SYS:\\KEELVANE", DRIVE_IN_USE},
        {1, sales, 0, "SYS:\\KEELVANE", DRIVE_IN_USE},
        {24, 0, 0, "SYS:\\KEELVANE", INVALID_CONNECTION},
        {24, sales, 3, "SYS:\\KEELVANE", BAD_DIRECTORY_HANDLE},
        {0, sales, 0, "SYS:\\KEELVANE", INVALID_DRIVE},
        {27, sales, 0, "SYS:\\KEELVANE", INVALID_DRIVE},
    };
    for (const Case& c : cases) {
        // The state is taken before the call so that a refusal can be shown to leave the drive as
        // it was, whether free, remote or local.
        win::DriveInfo before = win::DriveAt(c.drive);
        EXPECT_EQ(c.result, MapDrive(c.drive, c.connection, c.directoryHandle, c.directory, 0))
            << c.directory;
        EXPECT_EQ(before.kind, win::DriveAt(c.drive).kind) << c.directory;
        EXPECT_EQ(before.currentDirectory, win::DriveAt(c.drive).currentDirectory);
    }
    // Parent steps are not refused as such: SYSTEM\.. comes back to the volume's root without
    // leaving it, so the result is KEELVANE.
    EXPECT_EQ(SUCCESSFUL, MapDrive(24, sales, 0, "SYS:\\SYSTEM\\..\\KEELVANE", 0));
    EXPECT_EQ(net.HostPath("SALES", "SYS", "KEELVANE"), win::DriveAt(24).hostRoot);
}

TEST_F(Client, DeleteFreesAMappedLetterOnly) {
    net.Start();
    ASSERT_EQ(SUCCESSFUL, MapDrive(24, Connection("SALES"), 0, "SYS:\\SYSTEM", 0));
    EXPECT_EQ(SUCCESSFUL, DeleteDriveMapping(24, 0));
    EXPECT_EQ(win::DriveKind::Free, win::DriveAt(24).kind);
    EXPECT_EQ(INVALID_DRIVE, GetDriveStatus(24, 0, nullptr, nullptr, nullptr));
    // Deleting twice is an error, since the first call already freed the letter.
    EXPECT_EQ(INVALID_DRIVE, DeleteDriveMapping(24, 0));
    // The same letter maps again.
    EXPECT_EQ(SUCCESSFUL, MapDrive(24, Connection("SALES"), 0, "SYS:\\KEELVANE", 0));

    EXPECT_EQ(INVALID_DRIVE, DeleteDriveMapping(1, 0)); // a local drive stays
    EXPECT_EQ(win::DriveKind::Removable, win::DriveAt(1).kind);
    // The workstation file made F:, not MapDrive, yet it can be deleted just like a mapped drive.
    EXPECT_EQ(SUCCESSFUL, DeleteDriveMapping(6, 0)); // a login drive goes
    EXPECT_EQ(win::DriveKind::Free, win::DriveAt(6).kind);
    EXPECT_EQ(INVALID_DRIVE, DeleteDriveMapping(0, 0));
}

TEST_F(Client, ServerQualifiedPathsStayInTheirVolume) {
    net.Start();
    // Here the server, volume and directory names are all matched without regard to case, and the
    // result has the spelling on disk.
    EXPECT_EQ(net.HostPath("SALES", "SYS", "PUBLIC\\KEELVANE.HOM"),
              win::ResolvePath("sales/sys:\\public\\keelvane.hom"));
    // Any server of the network is reached, attached or not.
    EXPECT_EQ(net.HostPath("ACCT", "SYS", "PUBLIC"), win::ResolvePath("ACCT/SYS:\\PUBLIC"));
    EXPECT_EQ(net.HostPath("ENG", "VOL1", "KEELVANE"), win::ResolvePath("ENG/vol1:\\KEELVANE"));
    // The refused paths climb above the volume, name an unknown server or volume, or use ".." and
    // "." as a volume name, which would otherwise lead to folders beside the volumes.
    for (const char* refused :
         {"SALES/SYS:\\..\\NET.CFG", "SALES/SYS:\\PUBLIC\\..\\..\\..", "NOPE/SYS:\\PUBLIC",
          "SALES/VOL9:\\", "SALES/..:\\SALES", "SALES/.:\\.semaphores"})
        EXPECT_FALSE(win::ResolvePath(refused)) << refused;
}

// A volume is a folder below its server's folder; a link to elsewhere is no volume, so neither
// a path nor a mapping nor a login drive reaches past the server through it.
TEST_F(Client, AVolumeThatLeadsOutOfItsServerIsNoVolume) {
    const std::string sales = net.ServerFolder("SALES");
    // OUT leads to the host's root, SELF to the server's own folder and OTHER to another server's
    // volume. ALIAS is the contrast: its target is a volume below the same server's folder.
    fs::create_symlink("/", sales + "/OUT");
    fs::create_symlink(sales, sales + "/SELF");
    fs::create_symlink(net.ServerFolder("ENG") + "/VOL1", sales + "/OTHER");
    fs::create_symlink("SYS", sales + "/ALIAS");
    net.Start();
    for (const char* volume : {"OUT", "SELF", "OTHER"}) {
        const std::string path = std::string("SALES/") + volume + ":\\";
        EXPECT_FALSE(win::ResolvePath(path + "etc")) << volume;
        EXPECT_EQ(INVALID_PATH,
                  MapDrive(24, Connection("SALES"), 0, std::string(volume) + ":\\", 0))
            << volume;
    }
    // A link that stays below its server's folder is accepted, and the path comes back with the
    // folder it leads to, SYS.
    EXPECT_EQ(net.HostPath("SALES", "SYS", "PUBLIC"), win::ResolvePath("SALES/ALIAS:\\PUBLIC"));

    // The login drive is tried through the workstation file: net writes its text with G: added,
    // and StartWith starts from that text to catch the message.
    net.Drive('G', "SALES/OUT:\\");
    const std::string text = test_support::ReadHostFile(net.Write()).value_or("");
    EXPECT_NE(std::string::npos, StartWith(text).find("server SALES has no volume OUT"));
}

// A volume is looked for once, but a volume folder replaced after that is looked at again:
// neither a path nor a mapping goes on reaching the folder that was there before.
TEST_F(Client, AVolumeReplacedAfterItsFirstUseIsFoundAgain) {
    const std::string sales = net.ServerFolder("SALES");
    fs::create_directories(net.Root() + "/outside/PUBLIC");
    // Each case says what takes the place of SYS once it has been moved away, and where
    // SALES/SYS:\PUBLIC must then lead. "gone" puts nothing there, and "other spelling" must be
    // found because case is ignored.
    const struct {
        const char* name;
        std::function<void()> replace;
        std::optional<std::string> resolved; // below the server's folder; nothing: refused
    } cases[] = {
        {"link out", [&] { fs::create_directory_symlink(net.Root() + "/outside", sales + "/SYS"); },
         std::nullopt},
        {"gone", [] {}, std::nullopt},
        {"other spelling", [&] { fs::create_directories(sales + "/sys/PUBLIC"); }, "/sys/PUBLIC"},
        {"link inside",
         [&] {
             fs::create_directories(sales + "/REAL/PUBLIC");
             fs::create_directory_symlink("REAL", sales + "/SYS");
         },
         "/REAL/PUBLIC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net.Start();
        // This first use has to succeed before the folder is replaced; without it the test would
        // not show that a volume already found is looked at again.
        ASSERT_EQ(net.HostPath("SALES", "SYS", "PUBLIC"), win::ResolvePath("SALES/SYS:\\PUBLIC"));
        // Moved rather than deleted, so that the end of the loop can put the same folder back for
        // the next case.
        fs::rename(sales + "/SYS", net.Root() + "/old-sys");
        c.replace();
        std::optional<std::string> expected;
        // The canonical form follows links in the path to the server's folder, so the comparison
        // does not depend on where the test network lies.
        if (c.resolved)
            expected = fs::canonical(sales).string() + *c.resolved;
        EXPECT_EQ(expected, win::ResolvePath("SALES/SYS:\\PUBLIC"));
        EXPECT_EQ(c.resolved ? SUCCESSFUL : INVALID_PATH,
                  MapDrive(24, Connection("SALES"), 0, "SYS:\\PUBLIC", 0));
        if (c.resolved) {
            EXPECT_EQ(*expected, fs::canonical(win::DriveAt(24).hostRoot).string());
        }
        // Its result is not checked, because in the refused cases X: was never mapped.
        DeleteDriveMapping(24, 0);
        // Whatever the case made must go before SYS can be moved back. On a link remove_all
        // deletes the link itself and leaves its target, and a name that is not there is no error.
        for (const char* made : {"/SYS", "/sys", "/REAL"})
            fs::remove_all(sales + made);
        fs::rename(net.Root() + "/old-sys", sales + "/SYS");
    }
}

// A workstation file that is no regular file, or is far too large, is refused at once, with
// the reason, and the workstation has no network.
TEST_F(Client, AWorkstationFileThatIsNoFileIsRefusedAtOnce) {
    const std::string fifo = net.Root() + "/FIFO.CFG";
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a start
    // that simply opened the file would hang the test.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const std::string huge = net.Root() + "/HUGE.CFG";
    test_support::WriteHostFile(huge, "");
    // Sets the size without writing the contents: 1 shifted by 32 is 4294967296 bytes, far above
    // the limit of 1048576. The cast comes first because the shift does not fit a 32-bit int.
    fs::resize_file(huge, uintmax_t(1) << 32);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {fifo, "FIFO.CFG: cannot read the workstation file: it is not a regular file"},
        {"/dev/zero", "/dev/zero: cannot read the workstation file: it is not a regular file"},
        {net.Root(), ": cannot read the workstation file: it is a folder"},
        {huge, "HUGE.CFG: cannot read the workstation file: it is larger than 1048576 bytes"},
    };
    // Each reason must appear in the output, and after each refusal the workstation must be
    // without a default connection.
    for (const auto& c : cases) {
        ::setenv("NET_CFG", c.path.c_str(), 1);
        testing::internal::CaptureStderr();
        Startup();
        GetWorkstationFileProblem();
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        uint16_t connection = 0;
        EXPECT_EQ(NO_DEFAULT_CONNECTION, GetDefaultConnectionID(&connection));
    }
}
