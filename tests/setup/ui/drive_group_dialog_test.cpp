// The Tape Drive Configuration dialog, on its real template, driven by scripts.
#include "setup/ui/drive_group_dialog.h"

#include "tests/support/program_environment.h"

#include "platform/win/automation/automation.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using Strings = std::vector<std::string>;

// Keeps what the label shows and which boxes are enabled when the dialog ends.
class ProbedDriveGroupDialog : public DriveGroupDialog {
public:
    ProbedDriveGroupDialog() : DriveGroupDialog("TAPES", nullptr) {}
    // The label and boxes are read before the base class runs, because it may end the dialog and
    // take the controls with it. If its question about an empty group is answered No the dialog
    // stays open, and the next OK simply overwrites these values.
    void OnOK() override {
        label = GetDlgItemText(2001);
        for (int id = 0; id < 8; ++id)
            enabled[id] = win::IsWindowEnabled(GetDlgItem(2003 + id));
        DriveGroupDialog::OnOK();
    }
    std::string label;
    std::array<bool, 8> enabled{};
};

// Holds copies of everything a test looks at, since the dialog itself lives only as long as
// RunDialog.
struct BoxRun {
    int result = 0;
    Strings transcript;
    std::array<int16_t, 8> checked{};
    int16_t count = 0;
    std::string label;
    std::array<bool, 8> enabled{};
};

class DriveGroupDialogTest : public ::testing::Test {
protected:
    BoxRun RunDialog(const std::string& script, const std::array<bool, 8>& held = {}) {
        ProbedDriveGroupDialog dialog;
        // Set before DoModal, so that the dialog already opens with the held ids' boxes disabled.
        dialog.heldIds = held;
        win::automation::StartScript(script);
        BoxRun run;
        run.result = dialog.DoModal();
        run.transcript = win::automation::FinishScript();
        run.checked = dialog.idChecked;
        run.count = dialog.checkedCount;
        run.label = dialog.label;
        run.enabled = dialog.enabled;
        return run;
    }

    test_support::ProgramEnvironment program;
};

// The eight boxes are numbered 2003 to 2010 in id order, so Click(3) gives "click 2006".
std::string Click(int scsiId) {
    return "click " + std::to_string(2003 + scsiId) + "\n";
}

} // namespace

TEST_F(DriveGroupDialogTest, TicksAreReportedByScsiId) {
    // Id 5 is clicked twice and ends up clear, so only 2 and 3 remain and the count must have gone
    // down again.
    BoxRun run = RunDialog(Click(2) + Click(3) + Click(5) + Click(5) + "click 1\n");
    EXPECT_EQ(1, run.result);
    EXPECT_EQ((std::array<int16_t, 8>{0, 0, 1, 1, 0, 0, 0, 0}), run.checked);
    EXPECT_EQ(2, run.count);
    EXPECT_EQ("TAPES.", run.label);
    EXPECT_EQ((Strings{"dialog 2001 open", "dialog 2001 end 1"}), run.transcript);
}

TEST_F(DriveGroupDialogTest, AnEighthBoxIsRefused) {
    std::string script;
    // Ids 0 to 5 make six ticks and 7 makes seven, so the click on 6 would be the eighth.
    for (int id = 0; id < 6; ++id)
        script += Click(id);
    script += Click(7) + "answer yes Most adapter cards\n";
    script += Click(6) + "answer ok Cannot use all scsi ids !\n";
    script += "click 1\n";
    BoxRun run = RunDialog(script);
    EXPECT_EQ(7, run.count);
    EXPECT_EQ(0, run.checked[6]);
    EXPECT_EQ(1, run.checked[7]);
    // The limit comes before the question, with the question icon.
    EXPECT_EQ("message 0x20 Cannot use all scsi ids !\\nA scsi id must be reserved for your "
              "adapter card. -> ok",
              run.transcript.at(2));
}

TEST_F(DriveGroupDialogTest, SixAndSevenAreAskedFor) {
    // The declined 6 stays clear. Box 7 is ticked, cleared and ticked again, and asks on both
    // ticks but not on the clearing: three questions plus the open and end lines give the five
    // transcript entries.
    BoxRun run = RunDialog(Click(6) + "answer no Some adapter cards are assigned scsi id 6.\n" +
                           Click(7) + "answer yes Most adapter cards are assigned scsi id 7.\n" +
                           Click(7) + // clearing asks nothing
                           Click(7) + "answer yes\n" + "click 1\n");
    EXPECT_EQ(0, run.checked[6]);
    EXPECT_EQ(1, run.checked[7]);
    EXPECT_EQ(1, run.count);
    EXPECT_EQ(5u, run.transcript.size());
}

TEST_F(DriveGroupDialogTest, OkWithNothingTickedAsks) {
    // No keeps the dialog open, so the second click on OK asks again; only Yes lets it end, with
    // the same result 1 as an ordinary OK.
    BoxRun run = RunDialog("click 1\nanswer no You have indicated there are no tape drives\n"
                           "click 1\nanswer yes\n");
    EXPECT_EQ(1, run.result);
    EXPECT_EQ(0, run.count);
    EXPECT_EQ("message 0x24 You have indicated there are no tape drives in the group !\\nThe "
              "group will be removed from your configuration.  Continue? -> no",
              run.transcript.at(1));
}

TEST_F(DriveGroupDialogTest, EscapeDoesNothingAndTheCloseBoxIsOk) {
    // Had Escape ended the dialog, the result would not be that of the OK button pressed by Enter
    // after it.
    BoxRun run = RunDialog(Click(1) + "key escape\nkey enter\n");
    EXPECT_EQ(1, run.result); // Enter is the OK button
    BoxRun closed = RunDialog("key escape\nclose\nanswer yes You have indicated\n");
    EXPECT_EQ(1, closed.result);
    // The open line, the question about the empty group and the end line; Escape leaves no entry.
    EXPECT_EQ(3u, closed.transcript.size());
}

TEST_F(DriveGroupDialogTest, HelpOpensContextTwo) {
    // Id 0 is ticked only so that OK ends the dialog without the question about an empty group.
    BoxRun run = RunDialog("click 2011\n" + Click(0) + "click 1\n");
    EXPECT_EQ((Strings{"dialog 2001 open", "help setup.hlp 2", "dialog 2001 end 1"}),
              run.transcript);
}

TEST_F(DriveGroupDialogTest, HeldIdsAreNotOffered) {
    const std::array<bool, 8> held{false, true, false, true, false, false, false, false};
    BoxRun run = RunDialog(Click(2) + "click 1\n", held);
    EXPECT_EQ((std::array<bool, 8>{true, false, true, false, true, true, true, true}), run.enabled);
    // Held ids are left out of checkedCount; only the box ticked here counts.
    EXPECT_EQ(1, run.count);
    // A click on a held id's box does not reach it.
    RunDialog(Click(3) + "click 1\n", held);
    // The error is checked for presence first, because the next line dereferences it.
    ASSERT_TRUE(win::automation::Error());
    EXPECT_NE(std::string::npos, win::automation::Error()->find("is disabled"))
        << *win::automation::Error();
}

TEST_F(DriveGroupDialogTest, HeldIdsCountAgainstTheAdapterCardsId) {
    const std::array<bool, 8> held{true, true, true, true, false, false, false, false};
    // Four held ids and the ticks on 4, 5 and 6 make seven, so 7 is refused although only three
    // boxes are ticked. The limit adds the held ids, whereas checkedCount below reports just the
    // three.
    BoxRun run = RunDialog(Click(4) + Click(5) + Click(6) + "answer yes\n" + Click(7) +
                               "answer ok Cannot use all scsi ids !\n" + "click 1\n",
                           held);
    EXPECT_EQ(3, run.count);
    EXPECT_EQ((std::array<int16_t, 8>{0, 0, 0, 0, 1, 1, 1, 0}), run.checked);
}
