// The Config run's commit under the real wait box: the modules of KVNLMS put in the home NLM
// directory while template 3001 is shown, and its gauge moving with the bytes written and put in
// place, up to the whole.
#include "setup/install/source_directory.h"
#include "setup/model/setup_state.h"
#include "setup/ui/copy_progress_dialog.h"
#include "setup/ui/dialog_prompter.h"
#include "tests/setup/install/install_fixture.h"
#include "tests/setup/install/module_copy_fixture.h"
#include "tests/support/program_environment.h"

#include "platform/setupkit/install.h"
#include "platform/tbkit/tbkit.h"
#include "platform/win/automation/automation.h"
#include "platform/win/user/gauge.h"
#include "platform/win/user/messages.h"
#include "platform/win/user/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using test_support::NetworkFixture;
using Strings = std::vector<std::string>;

// The real wait box, without the message boxes and the preview: it goes on at each. Keeps every
// step of the gauge, with what the box's gauge then shows.
class GaugeWatcher : public DialogPrompter {
public:
    void Stop(uint16_t textId) override { told.push_back(textId); }
    void StopWith(uint16_t textId, const std::vector<std::string>&) override {
        told.push_back(textId);
    }
    bool AskWith(uint16_t, const std::vector<std::string>&) override { return true; }
    void Inform(uint16_t textId) override { told.push_back(textId); }
    void Warn(uint16_t textId) override { told.push_back(textId); }
    bool Ask(uint16_t) override { return true; }
    bool ShowPreview(const ConfigPreview& preview) override {
        planned = preview.writes.size();
        return true;
    }
    void ShowProgress(uint64_t done, uint64_t total) override {
        DialogPrompter::ShowProgress(done, total);
        steps.push_back({done, total, win::GaugePercent(win::GetActiveWindow())});
    }

    struct Step {
        uint64_t done;
        uint64_t total;
        int shown;
    };
    std::vector<Step> steps;
    std::vector<uint16_t> told;
    size_t planned = 0;
};

// The gauge: from nothing, a step for each file written and each put in place (the record's
// too, and one more written for each old file kept aside), always on, full only when the last is
// in place; the box shows each step. The module alone is most of the bytes.
void ExpectTheGaugeFollowsTheCommit(const GaugeWatcher& prompter, size_t keptAside = 0) {
    const std::vector<GaugeWatcher::Step>& steps = prompter.steps;
    ASSERT_FALSE(steps.empty());
    const uint64_t total = steps.front().total;
    EXPECT_GE(total, 2u << 20);
    EXPECT_EQ(0u, steps.front().done);
    EXPECT_EQ(total, steps.back().done);
    EXPECT_EQ(100, steps.back().shown);
    EXPECT_EQ(1 + 2 * (prompter.planned + 1) + keptAside, steps.size());
    int between = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(total, steps[i].total);
        EXPECT_EQ(static_cast<int>(steps[i].done * 100 / total), steps[i].shown);
        if (i > 0) {
            EXPECT_LT(steps[i - 1].done, steps[i].done);
        }
        if (i + 1 < steps.size()) {
            EXPECT_LT(steps[i].done, total) << "full before the last file is in place";
        }
        between += steps[i].shown > 0 && steps[i].shown < 100;
    }
    EXPECT_GE(between, 2) << "the gauge jumped from empty to full";
}

class WaitBoxCopyTest : public test_support::ModuleCopyFixture<GaugeWatcher> {};

} // namespace

TEST_F(WaitBoxCopyTest, PutsTheModulesInTheHomeNlmDirectoryUnderTheWaitBox) {
    // A large module: the gauge has bytes to follow.
    const std::string module(4 << 20, 'm');
    test_support::WriteHostFile(net.Root() + "/disk/AUTOLDR5.NLM", module);
    tbkit::ClearCallLog();
    win::automation::StartTranscript();
    EXPECT_EQ(RunOutcome::Done, Config());
    Strings dialogs;
    for (const std::string& line : win::automation::FinishScript())
        if (line.rfind("dialog ", 0) == 0)
            dialogs.push_back(line);
    EXPECT_EQ((Strings{"dialog 3001 open", "dialog 3001 destroyed"}), dialogs);
    EXPECT_EQ(module, Sys("KEELVANE\\NLM\\AUTOLDR5.NLM"));
    EXPECT_EQ(test_support::driverMessages, Sys("KEELVANE\\NLM\\AUTOLDR5.MSG"));
    EXPECT_FALSE(Sys("SYSTEM\\AUTOLDR5.NLM"));
    EXPECT_FALSE(Sys("AUTOLDR5.NLM"));
    const Strings kit = tbkit::CallLog();
    EXPECT_NE(kit.end(), std::find(kit.begin(), kit.end(), "SetupDialog 3001"));

    ExpectTheGaugeFollowsTheCommit(prompter);

    // Again with another module: the run keeps the one it replaces aside, which is bytes written
    // too.
    test_support::WriteHostFile(net.Root() + "/disk/AUTOLDR5.NLM", std::string(3 << 20, 'n'));
    prompter.steps.clear();
    prompter.told.clear();
    EXPECT_EQ(RunOutcome::Done, Config()) << ::testing::PrintToString(prompter.told);
    ExpectTheGaugeFollowsTheCommit(prompter, 1);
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
