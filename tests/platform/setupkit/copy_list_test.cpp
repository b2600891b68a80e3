// The information file, symbols and the copy list on real folders.
#include "platform/setupkit/install.h"

#include "platform/win/kernel/drives.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The installation disk as A: and a server folder as K:.
class CopyListTest : public ::testing::Test {
protected:
    CopyListTest() {
        win::ResetDrives();
        folder.Write("disk/KVSETUP.INF", "[KVNLMS]\r\n1, AUTOLDR5.NLM\r\n1, CHGLIB.NLM\r\n"
                                         "[BAD]\r\n1, ..\\ESCAPE.NLM\r\n");
        folder.Write("disk/AUTOLDR5.NLM", std::string(5000, 'A'));
        folder.Write("disk/chglib.nlm", "library");
        std::filesystem::create_directories(folder / "server/NLM");
        win::SetDrive(1, {win::DriveKind::Removable, folder / "disk", "\\", "", ""});
        // A drive mapped to the server's NLM folder has that folder as its root.
        win::SetDrive(11, {win::DriveKind::Remote, folder / "server/NLM", "\\", "SALES", "SYS"});
        setupkit::ResetInstallState();
    }
    ~CopyListTest() override {
        setupkit::ResetInstallState();
        win::ResetDrives();
    }

    std::vector<std::string> Listing(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder / relative))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
};

} // namespace

TEST_F(CopyListTest, CopiesTheSectionsFilesIntoTheDestination) {
    ASSERT_NE(0, setupkit::FOpenInf("A:\\KVSETUP.INF", 1, 0));
    setupkit::ResetCopyList();
    ASSERT_NE(0, setupkit::FAddSectionFilesToCopyList("KVNLMS", "A:\\", "k:\\"));
    EXPECT_EQ(setupkit::grcOkay, setupkit::GrcCopyFilesInCopyList(0));
    // The names are found without regard to case; the copies keep the names of the list.
    EXPECT_EQ((std::vector<std::string>{"AUTOLDR5.NLM", "CHGLIB.NLM"}), Listing("server/NLM"));
    EXPECT_EQ(std::string(5000, 'A'), folder.Read("server/NLM/AUTOLDR5.NLM"));
    EXPECT_EQ("library", folder.Read("server/NLM/CHGLIB.NLM"));
}

// A link at a module's name gives way to the module; what it pointed to stays.
TEST_F(CopyListTest, ALinkAtTheDestinationIsReplaced) {
    folder.Write("server/NLM/keep.nlm", "kept");
    std::filesystem::create_symlink("keep.nlm", folder / "server/NLM/AUTOLDR5.NLM");
    ASSERT_NE(0, setupkit::FOpenInf("A:\\KVSETUP.INF", 1, 0));
    setupkit::ResetCopyList();
    ASSERT_NE(0, setupkit::FAddSectionFilesToCopyList("KVNLMS", "A:\\", "k:\\"));
    EXPECT_EQ(setupkit::grcOkay, setupkit::GrcCopyFilesInCopyList(0));
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "server/NLM/AUTOLDR5.NLM"));
    EXPECT_EQ(std::string(5000, 'A'), folder.Read("server/NLM/AUTOLDR5.NLM"));
    EXPECT_EQ("kept", folder.Read("server/NLM/keep.nlm"));
}

TEST_F(CopyListTest, RefusesMissingSectionsAndNamesWithAPath) {
    EXPECT_EQ(0, setupkit::FAddSectionFilesToCopyList("KVNLMS", "A:\\", "k:\\")); // no file yet
    EXPECT_EQ(0, setupkit::FOpenInf("A:\\MISSING.INF", 1, 0));
    ASSERT_NE(0, setupkit::FOpenInf("a:\\kvsetup.inf", 1, 0));
    EXPECT_EQ(0, setupkit::FAddSectionFilesToCopyList("NOSECTION", "A:\\", "k:\\"));
    EXPECT_EQ(0, setupkit::FAddSectionFilesToCopyList("BAD", "A:\\", "k:\\"));
    EXPECT_EQ(setupkit::grcOkay, setupkit::GrcCopyFilesInCopyList(0)); // nothing was queued
    EXPECT_TRUE(Listing("server/NLM").empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "server/ESCAPE.NLM"));
}

TEST_F(CopyListTest, AFailedCopyLeavesNoPartialFile) {
    folder.Write("disk/KVSETUP.INF", "[KVNLMS]\r\n1, AUTOLDR5.NLM\r\n1, GONE.NLM\r\n"
                                     "1, CHGLIB.NLM\r\n");
    ASSERT_NE(0, setupkit::FOpenInf("A:\\KVSETUP.INF", 1, 0));
    ASSERT_NE(0, setupkit::FAddSectionFilesToCopyList("KVNLMS", "A:\\", "k:\\"));
    EXPECT_EQ(setupkit::grcSourceMissing, setupkit::GrcCopyFilesInCopyList(0));
    // The file before the failure is in place, nothing of the rest, no temporary file.
    EXPECT_EQ(std::vector<std::string>{"AUTOLDR5.NLM"}, Listing("server/NLM"));
}

TEST_F(CopyListTest, AMissingDestinationFolderFails) {
    win::SetDrive(12, {win::DriveKind::Remote, folder / "nowhere", "\\", "SALES", "SYS"});
    ASSERT_NE(0, setupkit::FOpenInf("A:\\KVSETUP.INF", 1, 0));
    ASSERT_NE(0, setupkit::FAddSectionFilesToCopyList("KVNLMS", "A:\\", "l:\\"));
    EXPECT_EQ(setupkit::grcDestinationMissing, setupkit::GrcCopyFilesInCopyList(0));
}

TEST_F(CopyListTest, AWriteThatFailsHalfWayLeavesNoPartialFile) {
    ASSERT_NE(0, setupkit::FOpenInf("A:\\KVSETUP.INF", 1, 0));
    ASSERT_NE(0, setupkit::FAddSectionFilesToCopyList("KVNLMS", "A:\\", "k:\\"));
    // A child whose files may not grow past 1000 bytes: the disk is full half-way through the
    // 5000-byte module.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            1000, 1000
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(setupkit::GrcCopyFilesInCopyList(0));
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(setupkit::grcWriteFailed, WEXITSTATUS(status));
    EXPECT_TRUE(Listing("server/NLM").empty());
}

TEST_F(CopyListTest, SymbolsAreCutToTheBufferAndReportTheirLength) {
    setupkit::SetSymbolValue("STF_SRCDIR", "A:\\");
    std::string value;
    EXPECT_EQ(3, setupkit::CbGetSymbolValue("STF_SRCDIR", value, 255));
    EXPECT_EQ("A:\\", value);
    const std::string long255(255, 'x');
    setupkit::SetSymbolValue("STF_SRCDIR", long255);
    EXPECT_EQ(255, setupkit::CbGetSymbolValue("STF_SRCDIR", value, 255)); // does not fit
    EXPECT_EQ(254u, value.size());
    EXPECT_EQ(0, setupkit::CbGetSymbolValue("UNKNOWN", value, 255));
    EXPECT_EQ("", value);
}

// A module that is no regular file is never read (a pipe never waited on, a device never
// copied on until the disk is full); a name as long as the folder allows is copied.
TEST_F(CopyListTest, CopiesOnlyRegularFilesAndAnyNameTheFolderAllows) {
    const std::string longName = std::string(251, 'L') + ".NLM";
    folder.Write("disk/" + longName, "long");
    ASSERT_EQ(0, ::mkfifo((folder / "disk/PIPE.NLM").c_str(), 0600));
    std::filesystem::create_symlink("/dev/zero", folder / "disk/ZERO.NLM");
    folder.Write("disk/ODD.INF", "[LONG]\r\n1, " + longName + "\r\n[PIPE]\r\n1, PIPE.NLM\r\n" +
                                     "[ZERO]\r\n1, ZERO.NLM\r\n");
    ASSERT_NE(0, setupkit::FOpenInf("A:\\ODD.INF", 1, 0));
    setupkit::ResetCopyList();
    ASSERT_NE(0, setupkit::FAddSectionFilesToCopyList("LONG", "A:\\", "k:\\"));
    EXPECT_EQ(1, setupkit::FCopyListHasFile(longName));
    EXPECT_EQ(setupkit::grcOkay, setupkit::GrcCopyFilesInCopyList(0));
    EXPECT_EQ("long", folder.Read("server/NLM/" + longName));
    for (const char* section : {"PIPE", "ZERO"}) {
        setupkit::ResetCopyList();
        ASSERT_NE(0, setupkit::FAddSectionFilesToCopyList(section, "A:\\", "k:\\"));
        EXPECT_EQ(setupkit::grcSourceMissing, setupkit::GrcCopyFilesInCopyList(0)) << section;
    }
    EXPECT_EQ((std::vector<std::string>{longName}), Listing("server/NLM"));
}

TEST_F(CopyListTest, TellsWhetherTheListHoldsAName) {
    ASSERT_NE(0, setupkit::FOpenInf("A:\\KVSETUP.INF", 1, 0));
    setupkit::ResetCopyList();
    EXPECT_EQ(0, setupkit::FCopyListHasFile("AUTOLDR5.NLM"));
    ASSERT_NE(0, setupkit::FAddSectionFilesToCopyList("KVNLMS", "A:\\", "k:\\"));
    EXPECT_EQ(1, setupkit::FCopyListHasFile("autoldr5.nlm"));
    EXPECT_EQ(0, setupkit::FCopyListHasFile("mediasvc.cfg"));
}
