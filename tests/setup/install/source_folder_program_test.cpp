// The built program started from an installation folder whose name holds a letter outside
// ASCII: the information file and the modules are found in the same folder.
#include "tests/setup/install/install_fixture.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// "SETUPÜ" on the host (UTF-8); the workstation sees A:\SETUPÜ, OEM 0x9A at the run time's
// calls and ANSI 0xDC everywhere else.
const std::string folderName = "SETUP\xC3\x9C";

TEST(SourceFolderProgram, ModulesAreCopiedFromAFolderWithALetterOutsideAscii) {
    test_support::NetworkFixture net;
    test_support::InstallWorld().Build(net);
    net.CurrentDrive('A');
    const std::string disk = net.Root() + "/disk";
    const std::string folder = disk + "/" + folderName;
    for (const char* name : {"KVSETUP.INF", "AUTOLDR5.NLM", "AUTOLDR5.MSG"}) {
        test_support::WriteHostFile(folder + "/" + name,
                                    test_support::ReadHostFile(disk + "/" + name).value());
        std::filesystem::remove(disk + "/" + name);
    }
    const test_support::ProgramRun run = test_support::RunSetup(
        net.Write(), "click 1025\nanswer yes Are you sure\nanswer ok Changer Setup Succeeded\n",
        folder);
    EXPECT_EQ(0, run.status) << run.errors;
    ASSERT_FALSE(run.transcript.empty());
    EXPECT_EQ("dialog 1001 end 1", run.transcript.back()) << run.errors;
    EXPECT_EQ(test_support::driverModule,
              net.ReadFile("SALES", "SYS", "KEELVANE\\NLM\\AUTOLDR5.NLM"));
    EXPECT_EQ(test_support::driverMessages,
              net.ReadFile("SALES", "SYS", "KEELVANE\\NLM\\AUTOLDR5.MSG"));
}

} // namespace
