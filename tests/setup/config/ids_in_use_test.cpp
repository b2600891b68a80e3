// The count of SCSI ids in use is what the table holds, and no id is held by two entries, after
// every read, Add, Clear and server change; an id claimed again is kept by the entry read first
// and the administrator is told.
#include "tests/setup/config/config_file_world.h"

#include "setup/model/changer_entry.h"
#include "setup/model/changer_type.h"
#include "setup/model/string_ids.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using config_test::ConfigFileWorld;
using config_test::CountEntriesInUse;
using config_test::Describe;
using config_test::InvariantBreaches;

class IdsInUseTest : public ::testing::Test {
protected:
    // The stored count is compared with a fresh count over the entries, so a change that updates
    // one and not the other shows at once. Both checks are EXPECT, so a wrong count does not hide
    // a breach; the caller tests HasFailure to stop.
    void ExpectHonest(const std::string& after) {
        const ScsiDeviceTable& table = world.state.devices;
        EXPECT_EQ(CountEntriesInUse(table), table.scsiIdsInUse) << after << "\n" << Describe(table);
        EXPECT_EQ("", InvariantBreaches(table)) << after << "\n" << Describe(table);
    }

    ConfigFileWorld world;
};

// The editor as the administrator fills it: a model, a free changer id, and drives at free ids
// (or at the changer's own, for a model whose drives share it) with new group names.
void DescribeRandomChanger(SetupState& state, std::mt19937& random, int& groupSerial) {
    // Holds the ids no entry has, in shuffled order: the first goes to the changer and the next
    // ones to the drives, so no id is drawn twice. With {5, 2, 7}, three drives and a model that
    // does not share, the changer gets 5 and the rows get 2, 7 and noScsiId.
    std::vector<uint8_t> free;
    for (int id = 0; id < scsiIdCount; ++id) {
        if (state.devices[id].kind == DeviceKind::None)
            free.push_back(static_cast<uint8_t>(id));
    }
    std::shuffle(free.begin(), free.end(), random);
    // The distribution includes both ends, so the index runs from 1 to modelCount and entry 0 of
    // changerTypes is not drawn.
    state.typeIndex =
        static_cast<int16_t>(std::uniform_int_distribution<int>(1, modelCount)(random));
    const ChangerType& type = changerTypes[state.typeIndex];
    state.cleaningTape = static_cast<int16_t>(random() % 2);
    state.changerScsiId = free.empty() ? noScsiId : free[0];
    // The row count bounds the draw as well as the model does, which keeps the loop below inside
    // driveRows.
    const int most = std::min<int>(type.maxDrives, driveRowCount);
    state.driveCount = static_cast<int16_t>(std::uniform_int_distribution<int>(1, most)(random));
    // Integer division leaves the remainder to no drive: 30 slots over 4 drives give a share of 7,
    // the ranges 1-7, 8-14, 15-21 and 22-28, and slots 29 and 30 in none. A lone drive gets 1 and
    // -1 instead of a range.
    const int share = type.slotCount / state.driveCount;
    for (int row = 0; row < state.driveCount; ++row) {
        DriveRow& drive = state.driveRows[row];
        const size_t pick = static_cast<size_t>(row) + 1;
        drive.scsiId = type.drivesShareChangerId == 1 ? state.changerScsiId
                       : pick < free.size()           ? free[pick]
                                                      : noScsiId;
        // The serial belongs to the caller and runs on across steps, so a name is not handed out
        // twice, even after a refused Add.
        drive.groupName = "N" + std::to_string(++groupSerial);
        drive.beginSlot = static_cast<int16_t>(state.driveCount == 1 ? 1 : row * share + 1);
        drive.endSlot = static_cast<int16_t>(state.driveCount == 1 ? -1 : (row + 1) * share);
    }
}

} // namespace

TEST_F(IdsInUseTest, RandomSequencesOfReadsAddsAndClears) {
    // This is a reference to the prompter's own generator, so the seed also governs whatever the
    // prompter draws from it and the steps must not be given a second generator.
    std::mt19937& random = world.prompter.random;
    random.seed(1061);
    world.prompter.atRandom = true;
    int groupSerial = 0;
    int added = 0;
    for (int step = 0; step < 1500; ++step) {
        // Of six equally likely values two read a file, three try an Add and one clears, so about
        // 750 of the 1500 steps try an Add.
        const int action = std::uniform_int_distribution<int>(0, 5)(random);
        std::string after;
        if (action <= 1) {
            const std::string file = config_test::RandomConfiguration(random);
            world.SetFile(file);
            world.Load(); // a server change: the table emptied and the file read
            after = "read of\n" + file;
        } else if (action <= 4) {
            DescribeRandomChanger(world.state, random, groupSerial);
            // The entry is made only when nothing is refused, but the table is checked after a
            // refusal too.
            if (AddRefusal(world.state) == 0) {
                EnterChanger(world.state);
                ++added;
            }
            after = "Add";
        } else {
            world.state.devices.RemoveChangers();
            after = "Clear";
        }
        SCOPED_TRACE("step " + std::to_string(step));
        ExpectHonest(after);
        // The table carries over from step to step, so one breach would be reported again by the
        // steps after it; the run ends at the first.
        if (HasFailure())
            return;
    }
    EXPECT_GT(added, 100); // the sequences do reach Add's entry
}

TEST_F(IdsInUseTest, ReadThenClearCountsWhatStays) {
    // The digits after scsiid- are single ids, so 11 is id 1 named twice and counts once. The
    // drive of section C claims that id too and is passed over together with its changer at 3,
    // which leaves a count of 1 and nothing for RemoveChangers to take.
    world.SetFile("[NLM]\r\nNLM1=standard group-A scsiid-11\r\nNLM2=autoldr5 section-C\r\n"
                  "[C]\r\nGROUP=G\r\nSCSIID=1\r\nCHANGER=3\r\nCHANGERTYPE=13\r\n");
    world.Load();
    EXPECT_EQ(1, world.state.devices.scsiIdsInUse);
    world.state.devices.RemoveChangers();
    EXPECT_EQ(1, world.state.devices.scsiIdsInUse);
    EXPECT_EQ(DeviceKind::StandardDrive, world.state.devices[1].kind);
}

TEST_F(IdsInUseTest, TheEntryReadFirstKeepsItsId) {
    struct Case {
        const char* what;
        std::string lines;
        // As the cases use them, 1 is a standard drive, 2 a stacker drive, 3 a changer and 4 a
        // changer's drive. "00134000" thus has a standard drive at 2, a changer at 3 and its drive
        // at 4: the line naming 4 and 2 lost 4 and still got 2.
        std::string expected; // kind digit by SCSI id
    };
    const std::string changerAt3 = "[C]\r\nGROUP=G\r\nSCSIID=4\r\nCHANGER=3\r\nCHANGERTYPE=13\r\n";
    const Case cases[] = {
        {"a standard drive, then a changer at its id",
         "NLM1=standard group-A scsiid-3\r\nNLM2=autoldr5 section-C\r\n" + changerAt3, "00010000"},
        {"a changer, then a standard line naming its drive and a free id",
         "NLM1=autoldr5 section-C\r\nNLM2=standard group-A scsiid-42\r\n" + changerAt3, "00134000"},
        {"a stacker drive, then a standard drive of the same group at its id",
         "NLM1=stacker group-A scsiid-5\r\nNLM2=standard group-A scsiid-5\r\n", "00000200"},
        {"one drive named by two sections",
         "NLM1=autoldr5 section-C\r\nNLM2=autoldr5 section-C\r\n" + changerAt3, "00034000"},
        {"a drive at a changer's id that another drive of it already holds",
         "NLM1=autoldr5 section-C\r\nNLM2=autoldr5 section-D\r\n" + changerAt3 +
             "[D]\r\nGROUP=H\r\nSCSIID=4\r\nCHANGER=4\r\n",
         "00034000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One world serves all the cases, so messages of the case before would spoil the exact
        // comparison below.
        world.prompter.messages.clear();
        world.SetFile("[NLM]\r\n" + c.lines);
        world.Load();
        std::string kinds;
        for (const ScsiDevice& entry : world.state.devices.entries)
            kinds += std::to_string(static_cast<int>(entry.kind));
        EXPECT_EQ(c.expected, kinds);
        // The whole list is compared: a read with a claimed id gives one message, even where a
        // section repeats both the changer's id and the drive's.
        EXPECT_EQ(std::vector<uint16_t>{string_id::idClaimedTwice}, world.prompter.messages);
        ExpectHonest(c.what);
    }
    // The table here is the one left by the last case, so a case appended to the list must suit
    // this check as well.
    EXPECT_EQ(1, world.state.devices[3].driveCount); // the second section was passed over
}

TEST_F(IdsInUseTest, TheSameDriveNamedAgainIsNoClaim) {
    // Id 1 is named three times, but by the same kind and group, so it is no conflict; the second
    // line merely adds id 2. A stacker drive of the same group at that id would be one.
    world.SetFile(
        "[NLM]\r\nNLM1=standard group-A scsiid-11\r\nNLM2=standard group-A scsiid-12\r\n");
    world.Load();
    EXPECT_TRUE(world.prompter.messages.empty());
    EXPECT_EQ(2, world.state.devices.scsiIdsInUse);
}

TEST_F(IdsInUseTest, TheDriveGroupDialogIsToldTheHeldIds) {
    // Ids 2 and 3 are ticked. The first line holds 0 and 3, and the second has no ids, so the
    // dialog is asked once, for T. T gets 2 but not 3, and the count is 3, for ids 0, 2 and 3.
    world.prompter.ticks = {0, 0, 1, 1, 0, 0, 0, 0};
    world.SetFile("[NLM]\r\nNLM1=standard group-A scsiid-03\r\nNLM2=standard group-T\r\n");
    world.Load();
    ASSERT_EQ(1u, world.prompter.heldAsked.size());
    EXPECT_EQ((std::array<bool, scsiIdCount>{true, false, false, true, false, false, false, false}),
              world.prompter.heldAsked[0]);
    // A prompter that ticks a held id anyway does not take it from its entry.
    EXPECT_EQ("A", world.state.devices[3].groupName);
    EXPECT_EQ("T", world.state.devices[2].groupName);
    EXPECT_EQ(3, world.state.devices.scsiIdsInUse);
    EXPECT_EQ(string_id::idClaimedTwice, world.prompter.messages.back());
}
