// Add and Clear on the real Changer Setup dialog, driven by scripts. The table the dialog starts
// with is the configuration of ENG, the server it loads first.
#include "tests/setup/ui/dialog_probe.h"
#include "tests/setup/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using test_support::closeDialog;
using test_support::DialogRun;
using test_support::DialogState;
using test_support::RunDialog;
using test_support::snapshot;

using Strings = std::vector<std::string>;

// Script pieces for the editor's controls. Ids 6 and 7 ask first; the answer is yes.
std::string Confirm(int id) {
    // The answer line has to follow the command that raises the question, so the callers append
    // this to their select line. The quoted words differ between ids 6 and 7; for other ids the
    // result is empty and the script stays as it was.
    if (id == 6)
        return "answer yes Some adapter cards\n";
    if (id == 7)
        return "answer yes Most adapter cards\n";
    return "";
}
// Choosing a different type empties the drive rows, so a script names the type before it fills in
// ids, groups and slots.
std::string Type(const std::string& name) {
    return "select 1002 " + name + "\n";
}
std::string ChangerId(int id) {
    return "select 1004 " + std::to_string(id) + "\n" + Confirm(id);
}
// Lowering the count disables the rows past it, and Add then asks for no id or group there. With
// DriveCount(1) a two-drive type can be added after filling row 0 alone.
std::string DriveCount(int count) {
    return "type 1005 " + std::to_string(count) + "\n";
}
// Rows count from 0 here, while the traces in the checks print them from 1. DriveId(1, 7) becomes
// "select 1015 7" followed by the yes to the question about id 7.
std::string DriveId(int row, int id) {
    return "select " + std::to_string(1014 + row) + " " + std::to_string(id) + "\n" + Confirm(id);
}
std::string Group(int row, const std::string& name) {
    return "type " + std::to_string(1018 + row) + " " + name + "\n";
}
// The begin fields start at 1006 and the end fields at 1010, one per row: Slots(1, 30, 60) types
// 30 into 1007 and 60 into 1011. Nothing is checked here, so a reversed range such as 5 to 3
// reaches Add as typed.
std::string Slots(int row, int begin, int end) {
    return "type " + std::to_string(1006 + row) + " " + std::to_string(begin) + "\ntype " +
           std::to_string(1010 + row) + " " + std::to_string(end) + "\n";
}
// One drive at id with group name.
std::string Drive(int row, int id, const std::string& group) {
    return DriveId(row, id) + Group(row, group);
}
// Both are plain character pointers, so a script expression needs a std::string as one of its
// first two operands; two pointers cannot be joined with +.
const char* const add = "click 1022\n";
const char* const clear = "click 1023\n";

std::string Config(const std::string& lines) {
    return "[NLM]\r\n" + lines;
}
// Standard drives of group A at the ids of digits.
std::string StandardDrives(const std::string& digits) {
    // Each digit is one SCSI id, so the length of digits is the number of ids in use at the start:
    // "25" gives drives at 2 and 5, "0123456" leaves id 7 as the one free id.
    return Config("NLM1=standard group-A scsiid-" + digits + "\r\n");
}
const std::string emptyTable = Config("NLM1=\r\n");

// The stop boxes of the run; the snapshots' and the adapter ids' questions are left out.
Strings StopMessages(const DialogRun& run) {
    Strings lines;
    // rfind with position 0 can match at the start alone, which makes it a test for the prefix.
    // The matching lines keep their order in the transcript.
    std::copy_if(run.transcript.begin(), run.transcript.end(), std::back_inserter(lines),
                 [](const std::string& line) { return line.rfind("message 0x10 ", 0) == 0; });
    return lines;
}

// Compares field by field with EXPECT, so one run reports each field that differs. A field added
// to ScsiDevice has to be added here too, or the tests for an unchanged table will not notice it.
// Passing a default ScsiDevice as before checks that an entry is empty.
void ExpectSameEntry(const ScsiDevice& before, const ScsiDevice& after) {
    EXPECT_EQ(before.kind, after.kind);
    EXPECT_EQ(before.changerNumber, after.changerNumber);
    EXPECT_EQ(before.typeIndex, after.typeIndex);
    EXPECT_EQ(before.typeName, after.typeName);
    EXPECT_EQ(before.cleaningTape, after.cleaningTape);
    EXPECT_EQ(before.driveCount, after.driveCount);
    EXPECT_EQ(before.slotCount, after.slotCount);
    EXPECT_EQ(before.magazineSize, after.magazineSize);
    EXPECT_EQ(before.drivesShareChangerId, after.drivesShareChangerId);
    EXPECT_EQ(before.pictureIndex, after.pictureIndex);
    EXPECT_EQ(before.changerScsiId, after.changerScsiId);
    EXPECT_EQ(before.groupNumber, after.groupNumber);
    EXPECT_EQ(before.beginSlot, after.beginSlot);
    EXPECT_EQ(before.endSlot, after.endSlot);
    EXPECT_EQ(before.groupName, after.groupName);
}

void ExpectSameTable(const ScsiDeviceTable& before, const ScsiDeviceTable& after) {
    // The count is kept apart from the entries, so it is compared on its own: a refused Add that
    // raised the count but wrote no entry would show here.
    EXPECT_EQ(before.scsiIdsInUse, after.scsiIdsInUse);
    for (int id = 0; id < scsiIdCount; ++id) {
        SCOPED_TRACE("SCSI id " + std::to_string(id));
        ExpectSameEntry(before[id], after[id]);
    }
}

// Compares the values the editor holds as well as what the controls show, because the two could
// drift apart, for instance a changer id kept while its list lost the selection.
void ExpectSameEditor(const DialogState& before, const DialogState& after) {
    EXPECT_EQ(before.typeIndex, after.typeIndex);
    EXPECT_EQ(before.types.selected, after.types.selected);
    EXPECT_EQ(before.cleaningTape, after.cleaningTape);
    EXPECT_EQ(before.changerScsiId, after.changerScsiId);
    EXPECT_EQ(before.changerIds.items, after.changerIds.items);
    EXPECT_EQ(before.changerIds.selected, after.changerIds.selected);
    EXPECT_EQ(before.driveCount, after.driveCount);
    EXPECT_EQ(before.driveCountField.value, after.driveCountField.value);
    // Goes over all the rows, not just those within the drive count, since disabled rows keep
    // their contents and those must not change either.
    for (int row = 0; row < driveRowCount; ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        const auto& a = before.rows[row];
        const auto& b = after.rows[row];
        EXPECT_EQ(a.ids.enabled, b.ids.enabled);
        EXPECT_EQ(a.ids.items, b.ids.items);
        EXPECT_EQ(a.ids.selected, b.ids.selected);
        EXPECT_EQ(a.groupEnabled, b.groupEnabled);
        EXPECT_EQ(a.group, b.group);
        EXPECT_EQ(a.begin.enabled, b.begin.enabled);
        EXPECT_EQ(a.begin.value, b.begin.value);
        EXPECT_EQ(a.end.value, b.end.value);
    }
}

// The state of the editor when the dialog opens and after a successful Add. 255 stands for no
// changer id, because 0 is a valid one. The id lists must be empty and not merely disabled; they
// are filled once a type is chosen.
void ExpectEditorReset(const DialogState& state) {
    EXPECT_EQ(0, state.typeIndex);
    EXPECT_EQ(0, state.types.selected);
    EXPECT_EQ(255, state.changerScsiId);
    EXPECT_EQ(0, state.driveCount);
    EXPECT_FALSE(state.cleaningEnabled);
    EXPECT_EQ(0, state.cleaningChecked);
    EXPECT_FALSE(state.changerIds.enabled);
    EXPECT_TRUE(state.changerIds.items.empty());
    EXPECT_FALSE(state.driveCountField.enabled);
    for (const auto& row : state.rows) {
        EXPECT_FALSE(row.ids.enabled);
        EXPECT_TRUE(row.ids.items.empty());
        EXPECT_FALSE(row.groupEnabled);
        EXPECT_EQ("", row.group);
        EXPECT_FALSE(row.begin.enabled);
        EXPECT_EQ(0, row.begin.value);
    }
}

class AddClearTest : public test_support::DialogTest {
protected:
    // Runs the dialog with table as ENG's configuration and the script before closing.
    DialogRun Run(const std::string& table, const std::string& script) {
        // The file has to be in place before the network starts and the dialog opens, since the
        // dialog reads the first server's table at its start.
        net.Server("ENG").Volume("SYS").File("KEELVANE\\NLM\\mediasvc.cfg", table);
        net.Start();
        DialogRun run = RunDialog(script + closeDialog);
        // The last transcript line goes into the failure text to show how far the script came.
        // This is an EXPECT because an ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_EQ(2, run.result) << (run.transcript.empty() ? "" : run.transcript.back());
        return run;
    }
};

// One refused Add: the starting table, the script that fills in the editor, and the text of the
// stop box. The message serves twice, as the text the script's answer waits for and as the text
// looked up in the transcript.
struct Refusal {
    const char* name;
    std::string table;
    std::string editor; // the changer described before Add
    const char* message;
};

// Exabyte 60i: two drives, 60 slots in magazines of 10, default ranges 1-30 and 31-60.
// Exabyte 480: up to four drives, 81 slots, no magazines.
const std::string exabyte60 = Type("Exabyte 60i") + ChangerId(0);
// The count is lowered to two so that the rows for drives three and four need no ids. Having no
// magazines matters for the overlap cases: a range from 30 to 60 would break a magazine of 10 and
// be refused for that instead. These strings must stay above the tables that use them, as globals
// of one source file are initialized in order of definition.
const std::string exabyte480Two = Type("Exabyte 480") + DriveCount(2) + ChangerId(0);

// Each row should break the rule it names and pass the checks before it. A full table without a
// type still gets the type message, so that check comes first. At most 7 ids may be in use after
// Add: 7 + 1 for a shared id and 5 + 3 for a changer with two drives both make 8 and are refused.
// GroupOfAChangerDrive starts with 5 ids in use, so it lowers the count to one drive to stay at 7
// and reach the group check.
const Refusal refusals[] = {
    {"NoType", StandardDrives("012345"), "", "Changer selected with no type specified !"},
    {"NoTypeBeforeAFullTable", StandardDrives("0123456"), "",
     "Changer selected with no type specified !"},
    {"TypeChosenAndDropped", emptyTable,
     exabyte60 + Drive(0, 1, "X") + Drive(1, 2, "Y") + Type("<No Type Specified>"),
     "Changer selected with no type specified !"},
    {"SharedIdWithSevenInUse", StandardDrives("0123456"),
     Type("HP SureStore 12000E") + ChangerId(7) + Group(0, "X"), "Cannot use all scsi ids !"},
    {"TwoDrivesWithFiveInUse", StandardDrives("01234"),
     Type("Exabyte 60i") + ChangerId(5) + Drive(0, 6, "X") + Drive(1, 7, "Y"),
     "Cannot use all scsi ids !"},
    {"NoChangerId", emptyTable, Type("Exabyte 60i") + Drive(0, 1, "X") + Drive(1, 2, "Y"),
     "No scsi id assigned to the changer !"},
    {"DriveWithoutId", emptyTable, exabyte60 + Drive(0, 1, "X") + Group(1, "Y"),
     "All drives in changer are not assigned a scsi id !"},
    {"SameIds", emptyTable, exabyte60 + Drive(0, 1, "X") + Drive(1, 1, "Y"),
     "Cannot add devices !"},
    {"EmptyGroup", emptyTable, exabyte60 + Drive(0, 1, "X") + DriveId(1, 2),
     "Drive has no group assigned !"},
    {"GroupOfALaterDrive", emptyTable, exabyte60 + Drive(0, 1, "TAPES") + Drive(1, 2, "TAPES"),
     "Cannot group drive in changer with other devices !"},
    {"GroupOfAStandardDrive", StandardDrives("5"), exabyte60 + Drive(0, 1, "X") + Drive(1, 2, "A"),
     "Cannot group drive in changer with other devices !"},
    {"GroupOfAChangerDrive", test_support::groupAndChangerConfiguration,
     Type("Exabyte 60i") + DriveCount(1) + ChangerId(2) + Drive(0, 6, "CHGA"),
     "Cannot group drive in changer with other devices !"},
    {"BeginAfterEnd", emptyTable,
     exabyte480Two + Drive(0, 1, "X") + Drive(1, 2, "Y") + Slots(0, 5, 3), "Invalid slot range !"},
    {"BeginOffAMagazine", emptyTable,
     exabyte60 + Drive(0, 1, "X") + Drive(1, 2, "Y") + Slots(0, 2, 30),
     "Cannot span magazine boundaries!"},
    {"EndOffAMagazine", emptyTable,
     exabyte60 + Drive(0, 1, "X") + Drive(1, 2, "Y") + Slots(0, 1, 25),
     "Cannot span magazine boundaries!"},
    {"SharedEndSlot", emptyTable,
     exabyte480Two + Drive(0, 1, "X") + Drive(1, 2, "Y") + Slots(0, 1, 30) + Slots(1, 30, 60),
     "Drives in changer cannot share slots with other drives !"},
    {"BothFromSlotOne", emptyTable,
     exabyte480Two + Drive(0, 1, "X") + Drive(1, 2, "Y") + Slots(0, 1, 30) + Slots(1, 1, 60),
     "Drives in changer cannot share slots with other drives !"},
    {"LaterDriveReachesIntoTheFirst", emptyTable,
     exabyte480Two + Drive(0, 1, "X") + Drive(1, 2, "Y") + Slots(0, 31, 60) + Slots(1, 1, 31),
     "Drives in changer cannot share slots with other drives !"},
};

// Joins the fixture's Run with a parameter, so each row of the table becomes a test of its own
// with a fresh dialog.
class AddRefusalTest : public AddClearTest, public ::testing::WithParamInterface<Refusal> {};

} // namespace

TEST_P(AddRefusalTest, ShowsItsMessageAndChangesNothing) {
    const Refusal& refusal = GetParam();
    // The snapshots enclose the Add, and the answer follows the click that opens the box. What the
    // second one holds is therefore the state after the box was closed with ok.
    DialogRun run = Run(refusal.table, refusal.editor + snapshot + add + "answer ok " +
                                           refusal.message + "\n" + snapshot);
    // Two snapshots give three states, as the run records one more beyond those the script asks
    // for. Asserting the size first keeps the plain indexing below within bounds.
    ASSERT_EQ(3u, run.states.size());
    const Strings messages = StopMessages(run);
    // Exactly one box: Add has to stop at the first failed check and not go on to report others.
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(0u, messages[0].rfind(std::string("message 0x10 ") + refusal.message, 0))
        << messages[0];
    // The transcript line ends with the answer given, and " -> ok" is six characters long. The
    // subtraction cannot wrap, because StopMessages returns lines that begin with a prefix longer
    // than that.
    EXPECT_EQ(" -> ok", messages[0].substr(messages[0].size() - 6));
    ExpectSameTable(run.states[0].devices, run.states[1].devices);
    ExpectSameEditor(run.states[0], run.states[1]);
}

INSTANTIATE_TEST_SUITE_P(Checks, AddRefusalTest, ::testing::ValuesIn(refusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names
                             // and wants them unique, so the name of a new row has to keep to
                             // that.
                             return std::string(info.param.name);
                         });

// The table starts with one drive of group TAPES at id 0. The changer at 2 and its drives at 3 and
// 4 bring the count from 1 to 4, and the groups "tapes" and "Tapes" are accepted beside TAPES with
// numbers of their own.
TEST_F(AddClearTest, AddEntersTheChangerAndItsDrivesNumbered) {
    // Group names that differ only in case are different groups.
    DialogRun run = Run(Config("NLM1=standard group-TAPES scsiid-0\r\n"),
                        Type("Exabyte 60i") + "click 1003\n" + ChangerId(2) + Drive(0, 3, "tapes") +
                            Drive(1, 4, "Tapes") + add + snapshot);
    EXPECT_TRUE(StopMessages(run).empty());
    const DialogState& state = run.states.at(0);
    const ScsiDeviceTable& table = state.devices;
    EXPECT_EQ(4, table.scsiIdsInUse);
    const ScsiDevice& changer = table[2];
    EXPECT_EQ(DeviceKind::Changer, changer.kind);
    EXPECT_EQ(1, changer.changerNumber);
    EXPECT_EQ(19, changer.typeIndex);
    EXPECT_EQ("Exabyte 60i", changer.typeName);
    EXPECT_EQ(1, changer.cleaningTape);
    EXPECT_EQ(2, changer.driveCount);
    EXPECT_EQ(60, changer.slotCount);
    EXPECT_EQ(10, changer.magazineSize);
    EXPECT_EQ(0, changer.drivesShareChangerId);
    EXPECT_EQ(1, changer.pictureIndex);
    // An entry that is just the changer does not point to itself: it keeps 255 here, while its
    // drives carry the changer's id 2. Group number 0 and an empty name likewise mean that it
    // belongs to no group.
    EXPECT_EQ(255, changer.changerScsiId);
    EXPECT_EQ(0, changer.groupNumber);
    EXPECT_EQ("", changer.groupName);
    // What differs between the two drives. The group numbers go on from TAPES, which has 1, and
    // the slots are the type's default ranges, as the script types none.
    struct Expected {
        int id;
        const char* group;
        int groupNumber, begin, end;
    };
    for (const Expected& drive :
         {Expected{3, "tapes", 2, 1, 30}, Expected{4, "Tapes", 3, 31, 60}}) {
        SCOPED_TRACE("SCSI id " + std::to_string(drive.id));
        const ScsiDevice& entry = table[drive.id];
        EXPECT_EQ(DeviceKind::ChangerDrive, entry.kind);
        EXPECT_EQ(2, entry.changerScsiId);
        EXPECT_EQ(1, entry.changerNumber);
        EXPECT_EQ(drive.group, entry.groupName);
        EXPECT_EQ(drive.groupNumber, entry.groupNumber);
        EXPECT_EQ(drive.begin, entry.beginSlot);
        EXPECT_EQ(drive.end, entry.endSlot);
        EXPECT_EQ(1, entry.pictureIndex);
        // The type is recorded at the changer's entry; a drive leads to it through changerScsiId.
        EXPECT_EQ(0, entry.typeIndex);
    }
    EXPECT_EQ(DeviceKind::StandardDrive, table[0].kind);
    EXPECT_EQ(1, table[0].groupNumber);
    // The ids that neither the file nor the Add mentioned must still be free.
    for (int id : {1, 5, 6, 7})
        EXPECT_EQ(DeviceKind::None, table[id].kind) << id;
    EXPECT_EQ(8, state.scsiListCount);
    // A successful Add leaves the editor ready for the next changer, with the cleaning box that
    // the script had ticked cleared again.
    ExpectEditorReset(state);
}

namespace {

// The counterpart of Refusal: an Add that must go through, with the number of ids in use it has to
// lead to.
struct Acceptance {
    const char* name;
    std::string table;
    std::string editor;
    int16_t idsInUse; // after the Add
};

// Several rows sit just inside a limit that a refusal crosses: 6 + 1 and 4 + 3 ids both make 7 and
// pass. Slots 1-30 and 31-60 touch without sharing one, and they pass with the rows swapped too,
// so the order of the drives does not matter. A changer counts itself and its drives, so the
// four-drive Exabyte 120i takes 5 ids.
const Acceptance acceptances[] = {
    {"SharedIdWithSixInUse", StandardDrives("012345"),
     Type("HP SureStore 12000E") + ChangerId(6) + Group(0, "X"), 7},
    {"TwoDrivesWithFourInUse", StandardDrives("0123"),
     Type("Exabyte 60i") + ChangerId(4) + Drive(0, 5, "X") + Drive(1, 6, "Y"), 7},
    {"SingleDriveType", emptyTable, Type("ADIC 1200 DAT") + ChangerId(0) + Drive(0, 1, "X"), 2},
    {"AdjacentRanges", emptyTable,
     exabyte480Two + Drive(0, 1, "X") + Drive(1, 2, "Y") + Slots(0, 1, 30) + Slots(1, 31, 60), 3},
    {"LaterDriveBeforeTheFirst", emptyTable,
     exabyte480Two + Drive(0, 1, "X") + Drive(1, 2, "Y") + Slots(0, 31, 60) + Slots(1, 1, 30), 3},
    {"WholeMagazines", emptyTable, exabyte60 + Drive(0, 1, "X") + Drive(1, 2, "Y"), 3},
    // 116 is no multiple of 10 but the last slot.
    {"LastSlotEndsTheLastMagazine", emptyTable,
     Type("Exabyte 120i") + ChangerId(0) + Drive(0, 1, "A") + Drive(1, 2, "B") + Drive(2, 3, "C") +
         Drive(3, 4, "D"),
     5},
    // With one drive the magazines do not matter.
    {"OneDriveAcrossMagazines", emptyTable,
     exabyte60 + DriveCount(1) + Drive(0, 1, "X") + Slots(0, 2, 25), 2},
};

class AddAcceptanceTest : public AddClearTest, public ::testing::WithParamInterface<Acceptance> {};

} // namespace

TEST_P(AddAcceptanceTest, EntersTheChangerAndResetsTheEditor) {
    const Acceptance& acceptance = GetParam();
    DialogRun run = Run(acceptance.table, acceptance.editor + snapshot + add + snapshot);
    ASSERT_EQ(3u, run.states.size());
    // Comparing with an empty list instead of testing empty() makes a failure print the message
    // that came up.
    EXPECT_EQ(Strings{}, StopMessages(run));
    const DialogState& before = run.states[0];
    const DialogState& after = run.states[1];
    EXPECT_EQ(acceptance.idsInUse, after.devices.scsiIdsInUse);
    // The id comes from the state before the Add, since the Add sets the editor's id back to 255.
    const ScsiDevice& changer = after.devices[before.changerScsiId];
    // A type whose drive shares the changer's id gets a single entry of kind ChangerAndDrive; the
    // others get a Changer entry and one for each drive.
    EXPECT_TRUE(changer.kind == DeviceKind::Changer || changer.kind == DeviceKind::ChangerAndDrive);
    EXPECT_EQ(before.typeIndex, changer.typeIndex);
    EXPECT_EQ(before.driveCount, changer.driveCount);
    for (int row = 0; row < before.driveCount; ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        // readRows holds the values the dialog takes from the rows, not the raw contents of the
        // fields. A type with a single drive reads as slots 1 to -1 there, and the same pair must
        // arrive in the table. With a shared id, entry is the changer's own entry.
        const DriveRow& drive = before.readRows[row];
        const ScsiDevice& entry = after.devices[drive.scsiId];
        EXPECT_EQ(before.changerScsiId, entry.changerScsiId);
        EXPECT_EQ(drive.groupName, entry.groupName);
        EXPECT_EQ(drive.beginSlot, entry.beginSlot);
        EXPECT_EQ(drive.endSlot, entry.endSlot);
        // The test asks just that a number was given; the exact numbering is checked in the tests
        // with known tables.
        EXPECT_NE(0, entry.changerNumber);
    }
    ExpectEditorReset(after);
}

INSTANTIATE_TEST_SUITE_P(Changers, AddAcceptanceTest, ::testing::ValuesIn(acceptances),
                         [](const ::testing::TestParamInfo<Acceptance>& info) {
                             return std::string(info.param.name);
                         });

// Changer and drive share id 6, so Add raises the count from 6 to 7 and Clear lowers it by one
// again. The single entry carries the fields of both roles, the type and drive count as well as
// the group and slots.
TEST_F(AddClearTest, SharedIdChangerIsOneEntryAddedAndClearedAsOne) {
    DialogRun run =
        Run(StandardDrives("012345"), Type("HP SureStore 12000E") + ChangerId(6) + Group(0, "X") +
                                          add + snapshot + clear + snapshot);
    const ScsiDevice& entry = run.states.at(0).devices[6];
    EXPECT_EQ(7, run.states.at(0).devices.scsiIdsInUse);
    EXPECT_EQ(DeviceKind::ChangerAndDrive, entry.kind);
    // Unlike a separate changer, whose entry holds 255 here, this one names its own id because it
    // is also the drive.
    EXPECT_EQ(6, entry.changerScsiId);
    EXPECT_EQ(1, entry.changerNumber);
    EXPECT_EQ(27, entry.typeIndex);
    EXPECT_EQ("HP SureStore 12000E", entry.typeName);
    EXPECT_EQ(1, entry.drivesShareChangerId);
    EXPECT_EQ(1, entry.driveCount);
    EXPECT_EQ(2, entry.groupNumber); // A is group 1
    EXPECT_EQ(1, entry.beginSlot);
    // An end of -1 goes with a begin of 1 when the type has one drive and its slot fields are
    // disabled: the drive serves all slots.
    EXPECT_EQ(-1, entry.endSlot);
    EXPECT_EQ(9, entry.pictureIndex);
    const ScsiDeviceTable& cleared = run.states.at(1).devices;
    EXPECT_EQ(6, cleared.scsiIdsInUse);
    EXPECT_EQ(DeviceKind::None, cleared[6].kind);
    EXPECT_EQ(255, cleared[6].changerScsiId);
    // The standard drives at 0 to 5 were there before and must survive the Clear.
    for (int id = 0; id < 6; ++id)
        EXPECT_EQ(DeviceKind::StandardDrive, cleared[id].kind) << id;
}

// With just standard drives in the table Clear has nothing to remove; it must neither touch the
// drives at 2 and 5 nor enable anything in the editor.
TEST_F(AddClearTest, ClearWithoutChangersChangesNothing) {
    DialogRun run = Run(StandardDrives("25"), snapshot + std::string(clear) + snapshot);
    ExpectSameTable(run.states.at(0).devices, run.states.at(1).devices);
    EXPECT_EQ(2, run.states.at(1).devices.scsiIdsInUse);
    ExpectEditorReset(run.states.at(1));
}

TEST_F(AddClearTest, ClearRemovesEveryChangerAndRefillsTheLists) {
    // A standard drive at 5, then two changers: 0 with drives 1 and 2, 3 with drive 4. The
    // editor then describes a third changer at 6 whose first drive has chosen 7.
    DialogRun run =
        Run(StandardDrives("5"), exabyte60 + Drive(0, 1, "X") + Drive(1, 2, "Y") + add +
                                     Type("ADIC 1200 DAT") + ChangerId(3) + Drive(0, 4, "Z") + add +
                                     Type("Exabyte 480") + ChangerId(6) + DriveId(0, 7) +
                                     Group(1, "W") + snapshot + clear + snapshot);
    const DialogState& full = run.states.at(0);
    // 1 standard drive, 3 ids for the first changer and 2 for the second make 6. That leaves 6 and
    // 7 free, which is what the changer's list offers.
    EXPECT_EQ(6, full.devices.scsiIdsInUse);
    EXPECT_EQ(1, full.devices[0].changerNumber);
    EXPECT_EQ(1, full.devices[2].changerNumber);
    EXPECT_EQ(2, full.devices[3].changerNumber);
    EXPECT_EQ(2, full.devices[4].changerNumber);
    EXPECT_EQ((Strings{"6", "7"}), full.changerIds.items);
    // The rows leave out the id chosen for the changer, here 6, so 7 is the one id left to them.
    // The changer's list above still offers 7 although a drive has chosen it.
    EXPECT_EQ(Strings{"7"}, full.rows[0].ids.items);

    const DialogState& cleared = run.states.at(1);
    EXPECT_EQ(1, cleared.devices.scsiIdsInUse);
    for (int id = 0; id < scsiIdCount; ++id) {
        SCOPED_TRACE("SCSI id " + std::to_string(id));
        if (id == 5) {
            EXPECT_EQ(DeviceKind::StandardDrive, cleared.devices[id].kind);
            // The drive at 5 was in the table first but has the highest group number, because X, Y
            // and Z sit at the lower ids 1, 2 and 4.
            EXPECT_EQ(4, cleared.devices[id].groupNumber); // after X, Y and Z; not renumbered
            continue;
        }
        // A cleared id must equal a default entry in each compared field, so that no changer
        // number, type or group is left behind.
        ExpectSameEntry(ScsiDevice(), cleared.devices[id]);
    }
    // The lists offer the freed ids and keep their selections; the rest of the editor stays.
    EXPECT_EQ((Strings{"0", "1", "2", "3", "4", "6", "7"}), cleared.changerIds.items);
    // Compared by text because the position moves: "6" was the first item of the list and is the
    // sixth once 0 to 4 are back.
    EXPECT_EQ("6", cleared.changerIds.SelectedText());
    EXPECT_EQ(6, cleared.changerScsiId);
    for (int row = 0; row < driveRowCount; ++row)
        EXPECT_EQ((Strings{"0", "1", "2", "3", "4", "7"}), cleared.rows[row].ids.items) << row;
    EXPECT_EQ("7", cleared.rows[0].ids.SelectedText());
    // The second row had a group but no id; refilling its list must not select one for it.
    EXPECT_EQ(-1, cleared.rows[1].ids.selected);
    EXPECT_EQ("W", cleared.rows[1].group);
    EXPECT_EQ(23, cleared.typeIndex);
    EXPECT_EQ(4, cleared.driveCount);
}

// Clear also has to remove changers that came from the configuration file, not just those added in
// the same session.
TEST_F(AddClearTest, ClearRemovesAChangerReadFromTheFile) {
    DialogRun run = Run(test_support::groupAndChangerConfiguration, clear + std::string(snapshot));
    const ScsiDeviceTable& table = run.states.at(0).devices;
    EXPECT_EQ(2, table.scsiIdsInUse); // 5 before: the changer at 3 and its drives at 4 and 5
    for (int id : {3, 4, 5})
        EXPECT_EQ(DeviceKind::None, table[id].kind) << id;
    EXPECT_EQ(DeviceKind::StandardDrive, table[0].kind);
    EXPECT_EQ(DeviceKind::StandardDrive, table[1].kind);
}
