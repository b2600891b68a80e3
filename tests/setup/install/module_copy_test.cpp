// The module copy and the toolkit wrappers that return: the files of KVNLMS copied by the Config
// run to the root of the mapped drive, which is the home NLM directory. (Under the real wait box:
// the dialog's tests.)
#include "setup/install/module_copy.h"

#include "setup/install/source_directory.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/silent_prompter.h"
#include "tests/setup/install/install_fixture.h"
#include "tests/setup/install/module_copy_fixture.h"
#include "tests/support/program_environment.h"

#include "platform/setupkit/install.h"
#include "platform/tbkit/tbkit.h"
#include "platform/win/automation/automation.h"
#include "platform/win/user/messages.h"
#include "platform/win/user/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using test_support::NetworkFixture;
using Strings = std::vector<std::string>;

// Goes on at the preview and answers Yes; counts the wait box shown and taken down around the
// copy.
class WaitCounter : public SilentPrompter {
public:
    bool Ask(uint16_t) override { return true; }
    bool ShowPreview(const ConfigPreview&) override { return true; }
    void ShowWaitBox() override { ++shown; }
    void HideWaitBox() override { ++hidden; }

    int shown = 0;
    int hidden = 0;
};

class ModuleCopyTest : public test_support::ModuleCopyFixture<WaitCounter> {};

} // namespace

TEST_F(ModuleCopyTest, TheInformationFileAndTheModulesMayComeFromDifferentFolders) {
    // The modules on their own folder of the disk, named by the source symbol.
    const std::string disk = net.Root() + "/disk/";
    std::filesystem::create_directories(disk + "NLMS");
    for (const char* name : {"AUTOLDR5.NLM", "AUTOLDR5.MSG"})
        std::filesystem::rename(disk + name, disk + "NLMS/" + name);
    setupkit::SetSymbolValue("STF_SRCDIR", "A:\\NLMS\\");
    EXPECT_EQ(RunOutcome::Done, Config());
    EXPECT_EQ(test_support::driverModule, Sys("KEELVANE\\NLM\\AUTOLDR5.NLM"));
    EXPECT_EQ(1, prompter.shown);
    EXPECT_EQ(1, prompter.hidden);
}

TEST_F(ModuleCopyTest, TheCopyListIsEmptyAfterTheCopy) {
    EXPECT_EQ(RunOutcome::Done, Config());
    std::vector<setupkit::CopyListFile> listed;
    EXPECT_EQ(0, setupkit::GrcReadCopyListFiles(listed));
    EXPECT_TRUE(listed.empty());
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
