// The changer editor on the real Changer Setup dialog, driven by scripts.
#include "tests/setup/ui/dialog_probe.h"
#include "tests/setup/ui/ui_fixture.h"

#include "platform/win/gdi/gdi.h"
#include "platform/win/user/app.h"
#include "setup/model/changer_type.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using test_support::closeDialog;
using test_support::DialogRun;
using test_support::DialogState;
using test_support::RunDialog;
using test_support::snapshot;

using Strings = std::vector<std::string>;

// Each test works on the table of SALES, which leaves ids 2, 6 and 7 free; the id lists expected
// below follow from that.
class ChangerEditorTest : public test_support::DialogTest {
protected:
    // Runs the dialog on SALES's table with the script between selecting the server and closing.
    DialogRun Run(const std::string& script) {
        net.Start();
        // The server is selected first, so the script's own commands act on its table.
        DialogRun run = RunDialog("select 1001 SALES\n" + script + closeDialog);
        EXPECT_EQ(2, run.result);
        return run;
    }
};

struct Range {
    int32_t begin, end;
};

// Checks as many rows as ranges are given, from the first on, and says nothing about the rows
// after them. Each row checked must also have its slot fields enabled, so this does not suit a
// type with a single drive.
void ExpectRanges(const DialogState& state, const std::vector<Range>& ranges) {
    for (size_t row = 0; row < ranges.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        EXPECT_TRUE(state.rows[row].begin.enabled);
        EXPECT_TRUE(state.rows[row].end.enabled);
        EXPECT_EQ(ranges[row].begin, state.rows[row].begin.value);
        EXPECT_EQ(ranges[row].end, state.rows[row].end.value);
    }
}

} // namespace

// Until a type is chosen the id lists are empty as well as disabled, and the slot fields have an
// upper bound of 0.
TEST_F(ChangerEditorTest, StartsResetWithEveryControlDisabled) {
    DialogRun run = Run(snapshot);
    const DialogState& state = run.states.at(0);
    EXPECT_EQ(0, state.types.selected);
    EXPECT_EQ("<No Type Specified>", state.types.items.at(0));
    EXPECT_EQ("TapeWorks MiniChanger", state.types.items.at(39));
    // One entry for no type and 39 models, so a model's position in the list is also its type
    // index.
    EXPECT_EQ(40u, state.types.items.size());
    EXPECT_FALSE(state.cleaningEnabled);
    EXPECT_FALSE(state.changerIds.enabled);
    EXPECT_TRUE(state.changerIds.items.empty());
    EXPECT_FALSE(state.driveCountField.enabled);
    for (const auto& row : state.rows) {
        EXPECT_FALSE(row.ids.enabled);
        EXPECT_TRUE(row.ids.items.empty());
        EXPECT_FALSE(row.groupEnabled);
        EXPECT_FALSE(row.begin.enabled);
        EXPECT_EQ(0, row.begin.value);
        EXPECT_EQ(0, row.end.upper);
    }
    EXPECT_EQ(0, state.typeIndex);
    EXPECT_EQ(255, state.changerScsiId);
    EXPECT_EQ(0, state.driveCount);
}

// Each drive gets the number of slots divided by the drives, rounded up, and the last one gets
// what is left. 81 slots over 4 drives give 21, 21, 21 and 18; 11 over 2 give 6 and 5. With
// magazines the share is also raised to whole magazines: 116 over 4 is 29, raised to 30, which
// leaves 26 for the last.
TEST_F(ChangerEditorTest, DistributesTheSlotsOverTheDrives) {
    DialogRun run =
        Run(std::string("select 1002 Exabyte 120i\n") + snapshot + "select 1002 Exabyte 480\n" +
            snapshot + "select 1002 ADIC VLS 11 SLOTS\n" + snapshot);
    // Asserted before the plain indexing below, which has no bounds check; the tests that use at()
    // get one from it. The fourth state is the one the run adds itself.
    ASSERT_EQ(4u, run.states.size());
    // Magazines of 10: the share of 29 is raised to 30.
    ExpectRanges(run.states[0], {{1, 30}, {31, 60}, {61, 90}, {91, 116}});
    EXPECT_EQ(116, run.states[0].rows[0].begin.upper);
    EXPECT_EQ(1, run.states[0].rows[0].begin.lower);
    ExpectRanges(run.states[1], {{1, 21}, {22, 42}, {43, 63}, {64, 81}});
    ExpectRanges(run.states[2], {{1, 6}, {7, 11}});
    // The rows the type has no drives for stay disabled.
    EXPECT_FALSE(run.states[2].rows[2].ids.enabled);
    EXPECT_FALSE(run.states[2].rows[2].begin.enabled);
    const DialogState& adic = run.states[2];
    EXPECT_TRUE(adic.driveCountField.enabled);
    // The count starts at the most drives the type can have and can be lowered to 1.
    EXPECT_EQ(2, adic.driveCountField.value);
    EXPECT_EQ(1, adic.driveCountField.lower);
    EXPECT_EQ(2, adic.driveCountField.upper);
    EXPECT_TRUE(adic.cleaningEnabled);
    EXPECT_TRUE(adic.changerIds.enabled);
    EXPECT_EQ(2, adic.driveCount);
    EXPECT_EQ(2, adic.typeIndex);
}

TEST_F(ChangerEditorTest, SingleDriveTypeServesAllSlots) {
    DialogRun run = Run(std::string("select 1002 ADIC 1200 DAT\nselect 1014 2\n") + snapshot);
    const DialogState& state = run.states.at(0);
    // With one possible value there is nothing to choose, so the count shows 1 and stays disabled,
    // as do the slot fields.
    EXPECT_FALSE(state.driveCountField.enabled);
    EXPECT_EQ(1, state.driveCountField.value);
    EXPECT_TRUE(state.rows[0].ids.enabled);
    EXPECT_TRUE(state.rows[0].groupEnabled);
    EXPECT_FALSE(state.rows[0].begin.enabled);
    EXPECT_FALSE(state.rows[0].end.enabled);
    for (int row = 1; row < 4; ++row)
        EXPECT_FALSE(state.rows[row].ids.enabled) << row;
    EXPECT_EQ(2, state.readRows[0].scsiId);
    // The slot fields are disabled, so the row reads as 1 to -1 whatever they show: the one drive
    // serves all slots. Rows beyond the drive count read 255 as their id.
    EXPECT_EQ(1, state.readRows[0].beginSlot);
    EXPECT_EQ(-1, state.readRows[0].endSlot);
    EXPECT_EQ(255, state.readRows[1].scsiId);
}

// With such a type the drive has no id of its own, so once the changer has one the row offers that
// id alone and selects it without a command in the script.
TEST_F(ChangerEditorTest, DrivesOfASharedIdTypeOfferOnlyTheChangersId) {
    DialogRun run = Run(std::string("select 1002 HP SureStore 12000E\n") + snapshot +
                        "select 1004 2\n" + snapshot);
    // Before a changer id is chosen: every free id.
    EXPECT_EQ((Strings{"2", "6", "7"}), run.states.at(0).rows[0].ids.items);
    const DialogState& state = run.states.at(1);
    EXPECT_EQ(Strings{"2"}, state.rows[0].ids.items);
    EXPECT_EQ(0, state.rows[0].ids.selected);
    EXPECT_EQ(2, state.changerScsiId);
}

TEST_F(ChangerEditorTest, ListsOfferOnlyFreeIdsAndNeverTheChangers) {
    // The rows choose 6 and 7 first and the changer takes 6 afterwards. This order matters: it
    // makes the changer's choice take an id away from a row that already had it.
    DialogRun run = Run(std::string("select 1002 Exabyte 120i\n") + snapshot +
                        "select 1014 6\nanswer yes Some adapter cards\nselect 1015 7\n"
                        "answer yes Most adapter cards\n" +
                        "select 1004 6\nanswer yes Some adapter cards\n" + snapshot);
    // The table holds 0, 1, 3, 4 and 5.
    EXPECT_EQ((Strings{"2", "6", "7"}), run.states.at(0).changerIds.items);
    EXPECT_EQ((Strings{"2", "6", "7"}), run.states.at(0).rows[0].ids.items);
    const DialogState& state = run.states.at(1);
    EXPECT_EQ(6, state.changerScsiId);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ((Strings{"2", "7"}), state.rows[row].ids.items) << row;
    // Row 1 had chosen the id the changer now has: it lost its selection; row 2 kept 7.
    EXPECT_EQ(-1, state.rows[0].ids.selected);
    EXPECT_EQ("7", state.rows[1].ids.SelectedText());
    EXPECT_EQ(255, state.readRows[0].scsiId);
    EXPECT_EQ(7, state.readRows[1].scsiId);
}

TEST_F(ChangerEditorTest, LoweringAndRaisingTheDriveCount) {
    DialogRun run = Run(std::string("select 1002 Exabyte 120i\n") + "type 1005 2\n" + snapshot +
                        "type 1005 4\n" + snapshot + "clear 1005\n" + snapshot);
    const DialogState& two = run.states.at(0);
    EXPECT_EQ(2, two.driveCount);
    // Lowering the count does not share the slots out again: two drives over 116 slots would get
    // more than 30 each, yet the ranges stay as they were for four.
    ExpectRanges(two, {{1, 30}, {31, 60}});
    for (int row : {2, 3}) {
        EXPECT_FALSE(two.rows[row].ids.enabled);
        EXPECT_FALSE(two.rows[row].groupEnabled);
        EXPECT_FALSE(two.rows[row].begin.enabled);
        EXPECT_EQ(row == 2 ? 61 : 91, two.rows[row].begin.value); // contents stay
    }
    // The disabled row still shows 61 in its begin field, but it reads as no id and slots 1 to -1,
    // so leftover contents do not reach the table.
    EXPECT_EQ(255, two.readRows[2].scsiId);
    EXPECT_EQ(1, two.readRows[2].beginSlot);
    EXPECT_EQ(-1, two.readRows[2].endSlot);
    const DialogState& four = run.states.at(1);
    EXPECT_EQ(4, four.driveCount);
    ExpectRanges(four, {{1, 30}, {31, 60}, {61, 90}, {91, 116}});
    EXPECT_TRUE(four.rows[3].ids.enabled);
    // An emptied count field gets its lower bound back.
    const DialogState& emptied = run.states.at(2);
    EXPECT_EQ(1, emptied.driveCountField.value);
    EXPECT_EQ(1, emptied.driveCount);
    EXPECT_TRUE(emptied.rows[0].begin.enabled); // a type of several drives keeps its slot fields
    EXPECT_FALSE(emptied.rows[1].ids.enabled);
    EXPECT_EQ(1, emptied.readRows[0].beginSlot);
    // The end stays 30 although one drive is left, and it is not -1 as with a single-drive type,
    // because this type's slot fields are still enabled and are read.
    EXPECT_EQ(30, emptied.readRows[0].endSlot);
}

// 40 is typed into row 2's begin field in place of the default 22. Choosing the same type again
// must keep it; choosing the Exabyte 120i empties ids and groups and puts in that type's own
// ranges, where row 2 begins at 31.
TEST_F(ChangerEditorTest, ChoosingTheSameTypeKeepsTheRowsAnotherEmptiesThem) {
    DialogRun run = Run(std::string("select 1002 Exabyte 480\nselect 1014 2\ntype 1018 TAPES\n"
                                    "type 1007 40\n") +
                        "select 1002 Exabyte 480\n" + snapshot + "select 1002 Exabyte 120i\n" +
                        snapshot + "select 1002 <No Type Specified>\n" + snapshot);
    const DialogState& same = run.states.at(0);
    EXPECT_EQ("2", same.rows[0].ids.SelectedText());
    EXPECT_EQ("TAPES", same.rows[0].group);
    EXPECT_EQ(40, same.rows[1].begin.value);
    const DialogState& other = run.states.at(1);
    EXPECT_EQ(-1, other.rows[0].ids.selected);
    EXPECT_EQ("", other.rows[0].group);
    EXPECT_EQ(31, other.rows[1].begin.value);
    const DialogState& none = run.states.at(2);
    EXPECT_EQ(0, none.typeIndex);
    EXPECT_FALSE(none.rows[0].ids.enabled);
    EXPECT_FALSE(none.cleaningEnabled);
}

TEST_F(ChangerEditorTest, GroupNamesRefuseSixCharactersAndANinth) {
    // The first text holds a space, a dot, a slash, an asterisk, a hyphen and a semicolon, each
    // refused, which leaves the seven letters. The second has nine letters for a field that takes
    // eight. In the third, the doubled backslash passes a backslash and b on to the script, where
    // they mean Backspace: it deletes the Y and leaves XZ.
    DialogRun run = Run(std::string("select 1002 Exabyte 480\n") +
                        "type 1018 A B.C/D*E-F;G\ntype 1019 ABCDEFGHI\n"
                        "type 1020 XY\\bZ\n" +
                        snapshot);
    const DialogState& state = run.states.at(0);
    EXPECT_EQ("ABCDEFG", state.rows[0].group);
    EXPECT_EQ("ABCDEFGH", state.rows[1].group);
    EXPECT_EQ("XZ", state.rows[2].group); // Backspace is handed to the field
    EXPECT_EQ("ABCDEFG", state.readRows[0].groupName);
    int beeps = 0;
    for (const std::string& line : run.transcript)
        beeps += line == "beep";
    // Six refused characters, and the field's own beep at the ninth.
    EXPECT_EQ(7, beeps);
}

// 1006 to 1013 are the four begin and the four end fields. Slots count from 1, so a typed 0 is
// raised to that lower bound. The rows end up with the same range of 1 to 1, which the editor
// allows; overlaps are refused at Add.
TEST_F(ChangerEditorTest, AZeroInASlotFieldBecomesOne) {
    std::string script = "select 1002 Exabyte 480\n";
    for (int id = 1006; id <= 1013; ++id)
        script += "type " + std::to_string(id) + " 0\n";
    DialogRun run = Run(script + snapshot);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(1, run.states.at(0).rows[row].begin.value) << row;
        EXPECT_EQ(1, run.states.at(0).rows[row].end.value) << row;
    }
}

// A refused id must be undone both in the value the editor holds and in what the list shows. The
// changer had 2 before and goes back to it; the rows had no id before and go back to no selection.
TEST_F(ChangerEditorTest, NoToTheIdQuestionsKeepsTheChoiceBefore) {
    DialogRun run = Run(std::string("select 1002 Exabyte 480\nselect 1004 2\n"
                                    "select 1004 7\nanswer no Most adapter cards\n") +
                        snapshot +
                        "select 1015 7\nanswer no Most adapter cards\n"
                        "select 1016 6\nanswer no Some adapter cards\n" +
                        snapshot);
    const DialogState& changer = run.states.at(0);
    EXPECT_EQ(2, changer.changerScsiId);               // the changer keeps its previous id
    EXPECT_EQ("2", changer.changerIds.SelectedText()); // and its list shows it, not the 7
    const DialogState& rows = run.states.at(1);
    EXPECT_EQ(-1, rows.rows[1].ids.selected);
    EXPECT_EQ(-1, rows.rows[2].ids.selected);
    EXPECT_EQ(255, rows.readRows[1].scsiId);
}

// With no earlier id to return to, the editor must hold 255 and the list must not go on showing
// the refused 6.
TEST_F(ChangerEditorTest, NoToTheFirstIdLeavesTheChangersListWithoutASelection) {
    DialogRun run = Run(std::string("select 1002 Exabyte 480\n"
                                    "select 1004 6\nanswer no Some adapter cards\n") +
                        snapshot);
    EXPECT_EQ(255, run.states.at(0).changerScsiId);
    EXPECT_EQ(-1, run.states.at(0).changerIds.selected);
}

// The value the editor holds and the check mark must change together on a click, and a second
// click takes the value back to 0.
TEST_F(ChangerEditorTest, CleaningCheckBoxFollowsItsState) {
    DialogRun run = Run(std::string("select 1002 Exabyte 480\nclick 1003\n") + snapshot +
                        "click 1003\n" + snapshot);
    EXPECT_EQ(1, run.states.at(0).cleaningTape);
    EXPECT_EQ(1, run.states.at(0).cleaningChecked);
    EXPECT_EQ(0, run.states.at(1).cleaningTape);
}

// Every model name shows whole in the Changer Type field (120 dialog units, 240 pixels, less
// its arrow box of 17 and the field's frame and margins), in the dialog font.
TEST(ChangerTypeField, EveryModelNameFitsInTheDialogFont) {
    // This test does not use the dialog fixture, so it has to set up the window system itself
    // before it draws.
    win::EnsureWindowSystem();
    // 217 pixels are left for the text.
    constexpr int fieldText = 240 - 17 - 6;
    // Starts at 1 because entry 0 stands for no type and is not a model.
    for (int index = 1; index <= modelCount; ++index) {
        const std::string name = changerTypes[index].name;
        // The image is much wider than the field, so a name that is too long is measured in full
        // and not cut off at the limit.
        win::HDC dc = win::CreateImageDC(400, 24);
        win::RECT r{0, 0, 400, 24};
        // DT_NOPREFIX draws an ampersand as itself; without it the character would vanish and
        // underline the next one, which changes the width.
        win::DrawText(dc, name, &r, win::DT_SINGLELINE | win::DT_NOPREFIX);
        // Ends as the rightmost column with a pixel that is not pure white, so softened edges of
        // letters count too. It stays -1 if nothing was drawn, and the check for more than 0 then
        // fails instead of a blank image passing as a short name.
        int right = -1;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 400; ++x)
                if (win::GetPixel(dc, x, y) != win::RGB(255, 255, 255))
                    right = std::max(right, x);
        win::DeleteDC(dc);
        EXPECT_GT(right, 0) << name;
        // Columns count from 0, so a name may reach column 216 at most to stay within the 217
        // pixels.
        EXPECT_LT(right, fieldText) << name;
    }
}
