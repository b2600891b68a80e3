// The module copy under the real wait box: the files of KVNLMS copied to the root of the mapped
// drive, which is the home NLM directory, while template 3001 is shown.
#include "setup/install/module_copy.h"

#include "setup/install/source_directory.h"
#include "setup/model/setup_state.h"
#include "setup/server/drive_mapping.h"
#include "setup/ui/copy_progress_dialog.h"
#include "setup/ui/dialog_prompter.h"
#include "tests/setup/install/install_fixture.h"
#include "tests/setup/install/module_copy_fixture.h"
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

class WaitBoxCopyTest : public test_support::ModuleCopyFixture<DialogPrompter> {};

} // namespace

TEST_F(WaitBoxCopyTest, CopiesTheSectionToTheHomeNlmDirectoryUnderTheWaitBox) {
    ASSERT_EQ(0, MapHomeDrive(state));
    ASSERT_EQ(24, state.mappedDrive); // Z: and Y: are in use: x:\ is the destination
    tbkit::ClearCallLog();
    win::automation::StartTranscript();
    CopyModules(state, prompter);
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

TEST_F(WaitBoxCopyTest, TheWaitBoxIsTemplate3001WithoutACaption) {
    CopyProgressDialog box(nullptr);
    ASSERT_TRUE(box.Create());
    ASSERT_NE(nullptr, box.Template());
    // A dialog frame only: a caption needs both bits of WS_CAPTION.
    EXPECT_NE(win::WS_CAPTION, box.Template()->style & win::WS_CAPTION);
    EXPECT_EQ("Please wait while copying files to server...", box.GetDlgItemText(-1));
    EXPECT_TRUE(box.DestroyWindow());
}
