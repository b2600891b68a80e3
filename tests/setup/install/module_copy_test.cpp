// The module copy and the toolkit wrappers that return: the files of KVNLMS copied to the root of
// the mapped drive, which is the home NLM directory, under the wait box.
#include "setup/install/module_copy.h"

#include "setup/model/setup_state.h"
#include "setup/server/drive_mapping.h"
#include "setup/shell/changer_setup_app.h"
#include "setup/ui/copy_progress_dialog.h"
#include "setup/ui/dialog_prompter.h"
#include "tests/setup/install/install_fixture.h"
#include "tests/support/program_environment.h"

#include "platform/setupkit/install.h"
#include "platform/tbkit/tbkit.h"
#include "platform/win/automation/automation.h"
#include "platform/win/user/cursor.h"
#include "platform/win/user/messages.h"
#include "platform/win/user/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using test_support::NetworkFixture;
using Strings = std::vector<std::string>;

class ModuleCopyTest : public ::testing::Test {
protected:
    ModuleCopyTest() {
        test_support::InstallWorld().Build(net);
        net.Start();
        state.LoadFileAndKeyNames();
        state.serverName = "SALES";
        state.homePath = "SALES/SYS:\\KEELVANE";
        sourceDirectory = "A:\\";
        setupkit::SetSymbolValue("STF_SRCDIR", "A:\\");
    }
    ~ModuleCopyTest() override {
        setupkit::ResetInstallState();
        sourceDirectory.clear();
    }

    std::optional<std::string> Sys(const std::string& path) const {
        return net.ReadFile("SALES", "SYS", path);
    }

    NetworkFixture net;
    test_support::ProgramEnvironment program;
    SetupState state;
    DialogPrompter prompter;
};

} // namespace

TEST_F(ModuleCopyTest, CopiesTheSectionToTheHomeNlmDirectoryUnderTheWaitBox) {
    ASSERT_EQ(0, MapHomeDrive(state));
    ASSERT_EQ(24, state.mappedDrive); // Z: and Y: are in use: x:\ is the destination
    tbkit::ClearCallLog();
    win::automation::StartTranscript();
    EXPECT_EQ(1, CopyModules(state, prompter));
    EXPECT_EQ((Strings{"dialog 3001 open", "dialog 3001 destroyed"}),
              win::automation::FinishScript());
    ReleaseTemporaryDrive(state);
    EXPECT_EQ(test_support::driverModule, Sys("KEELVANE\\NLM\\AUTOLDR5.NLM"));
    EXPECT_EQ(test_support::driverMessages, Sys("KEELVANE\\NLM\\AUTOLDR5.MSG"));
    EXPECT_FALSE(Sys("SYSTEM\\AUTOLDR5.NLM"));
    EXPECT_FALSE(Sys("AUTOLDR5.NLM"));
    const Strings kit = tbkit::CallLog();
    EXPECT_NE(kit.end(), std::find(kit.begin(), kit.end(), "SetupDialog 3001"));
}

TEST_F(ModuleCopyTest, TheInformationFileAndTheModulesMayComeFromDifferentFolders) {
    // The modules on their own folder of the disk, named by the source symbol.
    const std::string disk = net.Root() + "/disk/";
    std::filesystem::create_directories(disk + "NLMS");
    for (const char* name : {"AUTOLDR5.NLM", "AUTOLDR5.MSG"})
        std::filesystem::rename(disk + name, disk + "NLMS/" + name);
    setupkit::SetSymbolValue("STF_SRCDIR", "A:\\NLMS\\");
    ASSERT_EQ(0, MapHomeDrive(state));
    EXPECT_EQ(1, CopyModules(state, prompter));
    ReleaseTemporaryDrive(state);
    EXPECT_EQ(test_support::driverModule, Sys("KEELVANE\\NLM\\AUTOLDR5.NLM"));
}

TEST_F(ModuleCopyTest, TheCopyListIsEmptyAfterTheCopy) {
    ASSERT_EQ(0, MapHomeDrive(state));
    ASSERT_EQ(1, CopyModules(state, prompter));
    std::filesystem::remove(net.HostPath("SALES", "SYS", "KEELVANE\\NLM\\AUTOLDR5.NLM"));
    EXPECT_EQ(0, RunCopyList());
    ReleaseTemporaryDrive(state);
    EXPECT_FALSE(Sys("KEELVANE\\NLM\\AUTOLDR5.NLM"));
}

TEST_F(ModuleCopyTest, TheWaitBoxIsTemplate3001WithoutACaption) {
    CopyProgressDialog box(nullptr);
    ASSERT_TRUE(box.Create());
    ASSERT_NE(nullptr, box.Template());
    // A dialog frame only: a caption needs both bits of WS_CAPTION.
    EXPECT_NE(win::WS_CAPTION, box.Template()->style & win::WS_CAPTION);
    EXPECT_EQ("Please wait while copying files to server...", box.GetDlgItemText(-1));
    EXPECT_TRUE(box.DestroyWindow());
}

TEST_F(ModuleCopyTest, JoinPathPutsTheSecondTextAfterTheFirst) {
    EXPECT_EQ("A:\\KVSETUP.INF", JoinPath("A:\\", "KVSETUP.INF"));
    EXPECT_EQ("C:\\SETUP\\KVSETUP.INF", JoinPath("C:\\SETUP\\", "KVSETUP.INF"));
    const std::string longest(255, 'D');
    EXPECT_EQ(longest + "KVSETUP.INF", JoinPath(longest, "KVSETUP.INF"));
}

TEST_F(ModuleCopyTest, ReadSetupSymbolGivesAValueThatFits) {
    const std::string value = "A:\\" + std::string(250, 'D') + "\\"; // 254 characters
    setupkit::SetSymbolValue("STF_SRCDIR", value);
    std::string buffer;
    EXPECT_EQ(value, ReadSetupSymbol("STF_SRCDIR", buffer, 255));
    EXPECT_EQ(value, buffer);
}

TEST_F(ModuleCopyTest, TheBusyCursorIsShownAndRestored) {
    const win::HCURSOR before = win::GetCursor();
    const win::HCURSOR previous = ShowBusyCursor();
    EXPECT_EQ(before, previous);
    EXPECT_EQ(win::LoadCursor(0, win::IDC_WAIT), win::GetCursor());
    RestoreBusyCursor(previous);
    EXPECT_EQ(before, win::GetCursor());
}
