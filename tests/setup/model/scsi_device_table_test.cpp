// The SCSI device table: reset, removal of changers, the numbering passes, the group lookup.
#include "setup/model/scsi_device_table.h"

#include <gtest/gtest.h>

namespace {

// A reset entry is not all zeros. The changer id is 255, outside the ids 0 to 7, because 0 would
// name a real id. The slots run from 1 to -1, which is an empty range.
void ExpectInitial(const ScsiDevice& entry) {
    EXPECT_EQ(DeviceKind::None, entry.kind);
    EXPECT_EQ(0, entry.changerNumber);
    EXPECT_EQ(0, entry.typeIndex);
    EXPECT_EQ("", entry.typeName);
    EXPECT_EQ(0, entry.cleaningTape);
    EXPECT_EQ(0, entry.driveCount);
    EXPECT_EQ(0, entry.slotCount);
    EXPECT_EQ(0, entry.magazineSize);
    EXPECT_EQ(0, entry.drivesShareChangerId);
    EXPECT_EQ(0, entry.pictureIndex);
    EXPECT_EQ(255, entry.changerScsiId);
    EXPECT_EQ(0, entry.groupNumber);
    EXPECT_EQ(1, entry.beginSlot);
    EXPECT_EQ(-1, entry.endSlot);
    EXPECT_EQ("", entry.groupName);
}

// Sets the kind and the group only. The count of ids in use is left to the caller, so a test that
// checks the count has to raise it itself.
void Drive(ScsiDeviceTable& table, int id, DeviceKind kind, const std::string& group) {
    table[id].kind = kind;
    table[id].groupName = group;
}

// A changer at changerId with drives at the given ids, counted as the configuration reader does.
void Changer(ScsiDeviceTable& table, int changerId, std::initializer_list<int> driveIds) {
    table[changerId].kind = DeviceKind::Changer;
    table[changerId].typeIndex = 20;
    table[changerId].typeName = "Exabyte 120i";
    table[changerId].driveCount = static_cast<int16_t>(driveIds.size());
    // The changer takes one id and each drive another: a changer at 3 with drives at 4 and 5 adds
    // 3 to the count.
    ++table.scsiIdsInUse;
    char group = 'A';
    for (int id : driveIds) {
        table[id].kind = DeviceKind::ChangerDrive;
        // This id is the drive's only link to its changer, and NumberChangers follows it.
        table[id].changerScsiId = static_cast<uint8_t>(changerId);
        // Each drive gets a group of its own: CHGA, then CHGB.
        table[id].groupName = std::string("CHG") + group++;
        ++table.scsiIdsInUse;
    }
}

} // namespace

TEST(ScsiDeviceTable, NewTableHoldsInitialEntries) {
    ScsiDeviceTable table;
    for (int id = 0; id < scsiIdCount; ++id)
        ExpectInitial(table[id]);
    EXPECT_EQ(0, table.scsiIdsInUse);
}

TEST(ScsiDeviceTable, ResetAllRestoresEveryField) {
    ScsiDeviceTable table;
    // Every field gets a value other than its initial one, so a field that ResetAll forgets shows
    // up in ExpectInitial. A new field of the entry needs a line in both places.
    for (int id = 0; id < scsiIdCount; ++id) {
        ScsiDevice& e = table[id];
        e.kind = DeviceKind::ChangerAndDrive;
        e.changerNumber = 3;
        e.typeIndex = 5;
        e.typeName = "x";
        e.cleaningTape = 1;
        e.driveCount = 2;
        e.slotCount = 10;
        e.magazineSize = 10;
        e.drivesShareChangerId = 1;
        e.pictureIndex = 4;
        e.changerScsiId = 2;
        e.groupNumber = 6;
        e.beginSlot = 7;
        e.endSlot = 9;
        e.groupName = "G";
    }
    table.scsiIdsInUse = 7;
    table.ResetAll();
    for (int id = 0; id < scsiIdCount; ++id)
        ExpectInitial(table[id]);
    EXPECT_EQ(0, table.scsiIdsInUse);
}

TEST(ScsiDeviceTable, RemoveChangersKeepsStandaloneDrives) {
    ScsiDeviceTable table;
    Drive(table, 0, DeviceKind::StandardDrive, "TAPES");
    table[0].groupNumber = 1;
    ++table.scsiIdsInUse;
    Drive(table, 6, DeviceKind::StackerDrive, "STACK");
    table[6].groupNumber = 4;
    ++table.scsiIdsInUse;
    Changer(table, 3, {4, 5});
    table[1].kind = DeviceKind::ChangerAndDrive;
    table[1].changerScsiId = 1;
    ++table.scsiIdsInUse;
    // One standalone drive, one stacker drive, three ids of the changer at 3 and one id for the
    // combined changer and drive at 1.
    ASSERT_EQ(6, table.scsiIdsInUse);

    table.RemoveChangers();

    // Ids 1, 3, 4 and 5 are given up, so 6 - 4 = 2 remain. The group numbers 1 and 4 of the
    // remaining drives stay as they are; the removal does not close the gap.
    EXPECT_EQ(2, table.scsiIdsInUse);
    EXPECT_EQ(DeviceKind::StandardDrive, table[0].kind);
    EXPECT_EQ("TAPES", table[0].groupName);
    EXPECT_EQ(1, table[0].groupNumber);
    EXPECT_EQ(DeviceKind::StackerDrive, table[6].kind);
    EXPECT_EQ(4, table[6].groupNumber);
    for (int id : {1, 2, 3, 4, 5, 7})
        ExpectInitial(table[id]);
}

TEST(ScsiDeviceTable, RemoveChangersOnTableWithoutChangersChangesNothing) {
    ScsiDeviceTable table;
    Drive(table, 2, DeviceKind::StandardDrive, "T");
    table.scsiIdsInUse = 1;
    table.RemoveChangers();
    EXPECT_EQ(1, table.scsiIdsInUse);
    EXPECT_EQ(DeviceKind::StandardDrive, table[2].kind);
}

TEST(NumberGroups, NumbersGroupsInOrderOfFirstUse) {
    ScsiDeviceTable table;
    Drive(table, 1, DeviceKind::StandardDrive, "Y");
    Drive(table, 2, DeviceKind::StackerDrive, "X");
    Drive(table, 4, DeviceKind::ChangerDrive, "Y");
    table.NumberGroups();
    // Going up the ids, Y is met first at 1 and gets 1, X at 2 gets 2, and Y at 4 takes the 1 it
    // already has. Neither the alphabet nor the kind of drive matters.
    EXPECT_EQ(1, table[1].groupNumber);
    EXPECT_EQ(2, table[2].groupNumber);
    EXPECT_EQ(1, table[4].groupNumber);
    EXPECT_EQ(0, table[0].groupNumber);
}

TEST(NumberGroups, EightGroupsWrapFromSevenToZero) {
    ScsiDeviceTable table;
    for (int id = 0; id < scsiIdCount; ++id)
        Drive(table, id, DeviceKind::StandardDrive, std::string(1, static_cast<char>('A' + id)));
    table.NumberGroups();
    // The eighth group would be number 8 but gets 0, the same value an entry without a group
    // holds. So a group number of 0 alone does not tell that an entry has no group.
    const int16_t expected[scsiIdCount] = {1, 2, 3, 4, 5, 6, 7, 0};
    for (int id = 0; id < scsiIdCount; ++id)
        EXPECT_EQ(expected[id], table[id].groupNumber) << "id " << id;
}

TEST(NumberGroups, SkipsChangersFreeEntriesAndEmptyNames) {
    ScsiDeviceTable table;
    Drive(table, 0, DeviceKind::Changer, "G");
    // The preset number tells a skipped entry from one that was set to 0.
    table[0].groupNumber = 5;
    Drive(table, 1, DeviceKind::None, "G");
    Drive(table, 2, DeviceKind::ChangerDrive, "");
    table[2].groupNumber = 6; // a skipped entry keeps what it has
    Drive(table, 3, DeviceKind::ChangerAndDrive, "G");
    table.NumberGroups();
    EXPECT_EQ(5, table[0].groupNumber);
    EXPECT_EQ(0, table[1].groupNumber);
    EXPECT_EQ(6, table[2].groupNumber);
    // The name G on the changer and on the free entry used up no number, so its first real use at
    // id 3 gets 1.
    EXPECT_EQ(1, table[3].groupNumber);
}

TEST(NumberGroups, GroupNamesAreCaseSensitive) {
    ScsiDeviceTable table;
    Drive(table, 0, DeviceKind::StandardDrive, "tapes");
    Drive(table, 1, DeviceKind::StandardDrive, "TAPES");
    table.NumberGroups();
    EXPECT_EQ(1, table[0].groupNumber);
    EXPECT_EQ(2, table[1].groupNumber);
}

TEST(NumberChangers, NumbersChangersByScsiIdAndDrivesTakeTheirs) {
    ScsiDeviceTable table;
    table[5].kind = DeviceKind::ChangerAndDrive;
    table[5].changerScsiId = 5;
    table[2].kind = DeviceKind::Changer;
    table[3].kind = DeviceKind::ChangerDrive;
    table[3].changerScsiId = 2;
    table[0].kind = DeviceKind::StandardDrive;
    table[0].changerNumber = 9; // anything else is set to 0
    table.NumberChangers();
    // The changers at 2 and 5 become 1 and 2 in order of id. The drive at 3 takes 1 through its
    // changer id 2, and the combined entry at 5 names itself as its changer.
    const int16_t expected[scsiIdCount] = {0, 0, 1, 1, 0, 2, 0, 0};
    for (int id = 0; id < scsiIdCount; ++id)
        EXPECT_EQ(expected[id], table[id].changerNumber) << "id " << id;
}

TEST(NumberChangers, DriveBeforeItsChangerStillGetsItsNumber) {
    ScsiDeviceTable table;
    table[1].kind = DeviceKind::ChangerDrive;
    // The drive at 1 belongs to the changer at 6, which a single pass upwards would not have
    // numbered yet. The changers therefore need their numbers before the drives copy them.
    table[1].changerScsiId = 6;
    table[4].kind = DeviceKind::Changer;
    table[6].kind = DeviceKind::Changer;
    table.NumberChangers();
    // The changer at 4 comes first and gets 1, so the one at 6 gets 2, and its drive with it.
    EXPECT_EQ(2, table[1].changerNumber);
    EXPECT_EQ(1, table[4].changerNumber);
}

TEST(GroupNameUsedBelow, LooksOnlyBelowTheLimit) {
    ScsiDeviceTable table;
    Drive(table, 2, DeviceKind::StandardDrive, "TAPES");
    Drive(table, 5, DeviceKind::None, "FREE"); // a free entry never counts
    struct Case {
        int16_t limit;
        const char* name;
        int16_t expected;
    };
    // The limit itself is excluded: the group at id 2 is not seen with limit 2 but is with limit
    // 3. The answer is 1 or 0, not the id found. An empty name finds nothing here, although the
    // free entries have empty names.
    const Case cases[] = {
        {0, "TAPES", 0}, {2, "TAPES", 0}, {3, "TAPES", 1}, {8, "TAPES", 1},
        {8, "tapes", 0}, {8, "FREE", 0},  {8, "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, table.GroupNameUsedBelow(c.limit, c.name))
            << "limit " << c.limit << " name " << c.name;
}

TEST(GroupNameUsedBelow, LimitZeroAlwaysGivesZero) {
    ScsiDeviceTable table;
    Drive(table, 0, DeviceKind::StandardDrive, "");
    EXPECT_EQ(0, table.GroupNameUsedBelow(0, ""));
    // An empty name is compared like any other: a drive in use without a group name matches it.
    // Callers that mean "no name yet" have to expect a 1 here.
    EXPECT_EQ(1, table.GroupNameUsedBelow(1, ""));
}
