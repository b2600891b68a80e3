// The demo network that ./run starts on: a scratch copy of demo/ seen through the client.
#include "platform/netware/client.h"
#include "platform/win/kernel/dos_file.h"
#include "platform/win/kernel/drives.h"
#include "tests/support/network_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;
using namespace netware;

namespace {

// Checks the demo network from the client's side: its servers, the files on them, the K50State
// semaphore and the drive table. SetUp gives each test its own copy of the tree, points NET_CFG at
// the copied NET.CFG and then starts the client, an order that matters because the variable has to
// be in place before Startup; TearDown shuts the client down again. The tests reach files by
// server path or mapped drive through Read, and semaphores through Connection and K50State.
class DemoNetwork : public testing::Test {
protected:
    void SetUp() override {
        fs::copy(DEMO_DIR, scratch.Root() + "/demo", fs::copy_options::recursive);
        ::setenv("NET_CFG", (scratch.Root() + "/demo/NET.CFG").c_str(), 1);
        // Startup must print nothing to stderr, so a complaint about the demo configuration fails
        // the test even if the client starts.
        testing::internal::CaptureStderr();
        Startup();
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
    }
    void TearDown() override { Shutdown(); }

    std::string Read(const std::string& path) {
        std::string text;
        int handle = win::OpenReadShared(path);
        char buffer[512];
        // A failed open gives a negative handle and skips the loop, so a file that cannot be
        // opened reads as empty text, just like an empty one.
        for (int count; handle >= 0 && (count = win::ReadBytes(handle, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(count));
        win::CloseFileHandle(handle);
        return text;
    }

    uint16_t Connection(const char* server) {
        uint16_t connection = 0;
        GetConnectionHandle(server, 0, &connection, nullptr);
        return connection;
    }

    // Opens K50State as the program does: the value and number of holders, then closes it.
    std::pair<int, int> K50State(const char* server) {
        uint32_t handle = 0;
        uint16_t openCount = 0;
        int16_t value = 0;
        // This open counts as a holder too: a result of {0, 1} means nobody else held the
        // semaphore and it was created here with value 0.
        EXPECT_EQ(SUCCESSFUL, OpenSemaphore(Connection(server), "K50State", 0, &handle, nullptr));
        EXPECT_EQ(SUCCESSFUL, ExamineSemaphore(Connection(server), handle, &value, &openCount));
        EXPECT_EQ(SUCCESSFUL, CloseSemaphore(Connection(server), handle));
        return {value, openCount};
    }

    test_support::NetworkFixture scratch; // only for its temporary folder
};

} // namespace

TEST_F(DemoNetwork, ThreeServersTwoWithTheBackupServer) {
    uint16_t connection = 0;
    ASSERT_EQ(SUCCESSFUL, GetDefaultConnectionID(&connection));
    std::vector<std::string> servers;
    uint32_t id = 0xFFFFFFFF;
    char name[kObjectNameSize];
    while (ScanBinderyObject(connection, "*", OT_FILE_SERVER, &id, name, nullptr, nullptr, nullptr,
                             nullptr) == SUCCESSFUL)
        servers.push_back(name);
    EXPECT_EQ((std::vector<std::string>{"SALES", "ENG", "ACCT"}), servers);

    // The explicit length of 14 keeps the NUL after the 13 visible characters, which the SALES
    // file holds and the ENG file does not.
    EXPECT_EQ(std::string("SYS:\\KEELVANE\0", 14), Read("SALES/SYS:\\PUBLIC\\KEELVANE.HOM"));
    EXPECT_EQ("ENG/VOL1:\\KEELVANE", Read("ENG/SYS:\\PUBLIC\\KEELVANE.HOM"));
    EXPECT_EQ(-1, win::OpenReadShared("ACCT/SYS:\\PUBLIC\\KEELVANE.HOM"));
    for (const char* server : {"SALES", "ENG", "ACCT"}) {
        std::string stop = Read(std::string(server) + "/SYS:\\SYSTEM\\kstop.ncf");
        EXPECT_NE(std::string::npos, stop.find("\r\n")) << server;
        std::transform(stop.begin(), stop.end(), stop.begin(), ::toupper);
        EXPECT_NE(std::string::npos, stop.find("UNLOAD MEDIASVC")) << server;
    }
}

TEST_F(DemoNetwork, BackupServerRunsOnSalesOnly) {
    // Two holders are this open and one that was there before, whose value 2 outlasts the 0 passed
    // here.
    EXPECT_EQ(std::make_pair(2, 2), K50State("SALES"));
    EXPECT_EQ(std::make_pair(0, 1), K50State("ENG"));
    uint16_t connection = 0;
    EXPECT_EQ(NOT_ATTACHED, GetConnectionHandle("ACCT", 0, &connection, nullptr));
}

TEST_F(DemoNetwork, DrivesAndHomeConfigurations) {
    EXPECT_EQ(1, win::GetCurrentDrive());
    EXPECT_EQ(win::DRIVE_REMOVABLE, win::GetDriveType(0));
    EXPECT_EQ(win::DRIVE_FIXED, win::GetDriveType(2));
    for (int drive : {6, 25, 26})
        EXPECT_EQ(SUCCESSFUL, GetDriveStatus(drive, 0, nullptr, nullptr, nullptr)) << drive;
    // Drives count from 0 for A, so 24 is X; it must be free here because the next step maps it
    // and reads through "x:".
    EXPECT_EQ(INVALID_DRIVE, GetDriveStatus(24, 0, nullptr, nullptr, nullptr));

    ASSERT_EQ(SUCCESSFUL, MapDrive(24, Connection("ENG"), 0, "VOL1:\\KEELVANE\\NLM", 0));
    std::string full = Read("x:mediasvc.cfg");
    EXPECT_NE(std::string::npos, full.find("NLM1=standard group-TAPES scsiid-01\r\n"));
    EXPECT_NE(std::string::npos, full.find("[NLM3]\r\nGROUP=CHGB\r\nSCSIID=5\r\nCHANGER=3\r\n"));
    ASSERT_EQ(SUCCESSFUL, MapDrive(23, Connection("SALES"), 0, "SYS:\\KEELVANE\\NLM", 0));
    EXPECT_EQ("[NLM]\r\nNLM1=\r\nNLM2=\r\nNLM3=\r\nNLM4=\r\nNLM5=\r\nNLM6=\r\nNLM7=\r\n",
              Read("w:mediasvc.cfg"));
}
