// The built program with an installation folder whose name holds a letter outside ASCII, as the
// start-up folder or named on the command line: the modules are found there.
#include "tests/setup/install/install_fixture.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// "SETUPÜ" on the host (UTF-8); the workstation sees A:\SETUPÜ, OEM 0x9A at the run time's
// calls and ANSI 0xDC everywhere else.
const std::string folderName = "SETUP\xC3\x9C";

// Moves the information file (when asked) and the modules from the disk's root into the folder.
void MoveIntoFolder(const std::string& disk, const std::string& folder, bool informationFile) {
    for (const char* name : {"KVSETUP.INF", "AUTOLDR5.NLM", "AUTOLDR5.MSG"}) {
        if (!informationFile && std::string(name) == "KVSETUP.INF")
            continue;
        test_support::WriteHostFile(folder + "/" + name,
                                    test_support::ReadHostFile(disk + "/" + name).value());
        std::filesystem::remove(disk + "/" + name);
    }
}

class SourceFolderProgram : public ::testing::Test {
protected:
    SourceFolderProgram() {
        test_support::InstallWorld().Build(net);
        net.CurrentDrive('A');
    }

    void ExpectInstalled(const std::string& workingFolder,
                         const std::vector<std::string>& arguments = {}) {
        const test_support::ProgramRun run = test_support::RunSetup(
            net.Write(),
            "click 1025\nclick 1\nanswer yes Are you sure\nanswer ok Changer Setup Succeeded\n",
            workingFolder, arguments);
        EXPECT_EQ(0, run.status) << run.errors;
        ASSERT_FALSE(run.transcript.empty());
        EXPECT_EQ("dialog 1001 end 1", run.transcript.back()) << run.errors;
        EXPECT_EQ(test_support::driverModule,
                  net.ReadFile("SALES", "SYS", "KEELVANE\\NLM\\AUTOLDR5.NLM"));
        EXPECT_EQ(test_support::driverMessages,
                  net.ReadFile("SALES", "SYS", "KEELVANE\\NLM\\AUTOLDR5.MSG"));
    }

    test_support::NetworkFixture net;
    const std::string disk = net.Root() + "/disk";
    const std::string folder = disk + "/" + folderName;
};

TEST_F(SourceFolderProgram, StartedInTheFolder) {
    MoveIntoFolder(disk, folder, true);
    ExpectInstalled(folder);
}

TEST_F(SourceFolderProgram, TheFolderNamedOnTheCommandLine) {
    MoveIntoFolder(disk, folder, false); // the information file stays in the start-up folder
    ExpectInstalled(disk, {"/S", "A:\\" + folderName});
}

} // namespace
