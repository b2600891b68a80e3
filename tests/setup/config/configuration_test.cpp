// Reading and writing mediasvc.cfg through a mapped drive on a throw-away network.
#include "setup/config/configuration_reader.h"
#include "setup/config/configuration_writer.h"

#include "setup/model/setup_state.h"
#include "setup/server/drive_mapping.h"
#include "tests/setup/config/box_prompter.h"
#include "tests/setup/config/config_file_world.h"
#include "tests/setup/config/configuration_fixture.h"
#include "tests/support/network_fixture.h"
#include "tests/support/program_environment.h"

#include "platform/win/automation/automation.h"
#include "platform/win/kernel/drives.h"

#include <gtest/gtest.h>

namespace {

using test_support::NetworkFixture;

// The managed part of the example file: a standard group at 0 and 1, a changer at 3 with drives
// at 4 and 5.
const char* const exampleFile = "[NLM]\r\n"
                                "NLM1=standard group-TAPES scsiid-01\r\n"
                                "NLM2=autoldr5 section-NLM2\r\n"
                                "NLM3=autoldr5 section-NLM3\r\n"
                                "NLM4=\r\nNLM5=\r\nNLM6=\r\nNLM7=\r\n"
                                "[NLM2]\r\n"
                                "GROUP=CHGA\r\nSCSIID=4\r\nCHANGER=3\r\nCSLOTS=1 30\r\n"
                                "SCSILIST=45\r\nCLEANTAPE=DISABLED\r\nCHANGERTYPE=13\r\n"
                                "[NLM3]\r\n"
                                "GROUP=CHGB\r\nSCSIID=5\r\nCHANGER=3\r\nCSLOTS=31 30\r\n"
                                "SCSILIST=45\r\nCLEANTAPE=DISABLED\r\nCHANGERTYPE=13\r\n"
                                "[NLM4]\r\n"
                                "GROUP=\r\nSCSIID=\r\nCHANGER=\r\nCSLOTS=\r\n"
                                "SCSILIST=\r\nCLEANTAPE=\r\nCHANGERTYPE=\r\n"
                                "[NLM5]\r\n"
                                "GROUP=\r\nSCSIID=\r\nCHANGER=\r\nCSLOTS=\r\n"
                                "SCSILIST=\r\nCLEANTAPE=\r\nCHANGERTYPE=\r\n"
                                "[NLM6]\r\n"
                                "GROUP=\r\nSCSIID=\r\nCHANGER=\r\nCSLOTS=\r\n"
                                "SCSILIST=\r\nCLEANTAPE=\r\nCHANGERTYPE=\r\n"
                                "[NLM7]\r\n"
                                "GROUP=\r\nSCSIID=\r\nCHANGER=\r\nCSLOTS=\r\n"
                                "SCSILIST=\r\nCLEANTAPE=\r\nCHANGERTYPE=\r\n";

using config_test::configFile;

// Adds the write half to the shared fixture. Load maps the home drive for itself and lets it go
// again, so a test may call Load and Write in either order and as often as it likes; the tables
// they read and write are the one in state.
class ConfigurationTest : public config_test::ConfigurationFixture<config_test::BoxPrompter> {
protected:
    // The mapping comes first because the file is written through the path on the mapped drive,
    // and the release follows whatever the write returned, so that no drive letter is left over
    // for the next step. A failed mapping is reported with EXPECT since a gtest ASSERT cannot
    // return from a function with a value.
    int16_t Write() {
        EXPECT_EQ(0, MapHomeDrive(state));
        int16_t result = config_test::WriteAsTheRun(state);
        ReleaseTemporaryDrive(state);
        return result;
    }

    std::string File() const { return net.ReadFile("SALES", "SYS", configFile).value_or("<none>"); }
};

// Compares kind and group name alone. Slots, changer id and picture are checked by the tests that
// care about them.
void ExpectDrive(const ScsiDevice& entry, DeviceKind kind, const std::string& group) {
    EXPECT_EQ(kind, entry.kind);
    EXPECT_EQ(group, entry.groupName);
}

} // namespace

// The line's "01" is a list of the ids 0 and 1. The changer at 3 has no line of its own: the two
// sections that name it in CHANGER bring it into the table.
TEST_F(ConfigurationTest, ReadsTheExampleFile) {
    Start(exampleFile);
    EXPECT_TRUE(Load().empty());
    ExpectDrive(Entry(0), DeviceKind::StandardDrive, "TAPES");
    ExpectDrive(Entry(1), DeviceKind::StandardDrive, "TAPES");
    EXPECT_EQ(DeviceKind::None, Entry(2).kind);
    const ScsiDevice& changer = Entry(3);
    EXPECT_EQ(DeviceKind::Changer, changer.kind);
    EXPECT_EQ(19, changer.typeIndex); // code 13 reads back as the first model with it
    EXPECT_EQ("Exabyte 60i", changer.typeName);
    EXPECT_EQ(2, changer.driveCount);
    // The two drives share these slots without a gap, 1 to 30 and 31 to 60.
    EXPECT_EQ(60, changer.slotCount);
    EXPECT_EQ(10, changer.magazineSize);
    EXPECT_EQ(1, changer.pictureIndex);
    EXPECT_EQ(0, changer.cleaningTape);
    ExpectDrive(Entry(4), DeviceKind::ChangerDrive, "CHGA");
    EXPECT_EQ(3, Entry(4).changerScsiId);
    EXPECT_EQ(1, Entry(4).beginSlot);
    EXPECT_EQ(30, Entry(4).endSlot);
    EXPECT_EQ(1, Entry(4).pictureIndex);
    ExpectDrive(Entry(5), DeviceKind::ChangerDrive, "CHGB");
    EXPECT_EQ(31, Entry(5).beginSlot);
    // CSLOTS holds the first slot and a count, while the entry holds first and last: "31 30" gives
    // 31 + 30 - 1 = 60.
    EXPECT_EQ(60, Entry(5).endSlot);
    // The changer takes an id as its drives do: 0, 1, 3, 4 and 5.
    EXPECT_EQ(5, state.devices.scsiIdsInUse);
}

// Load maps a drive to reach the file, so the program's current directory and the drive letters
// must be afterwards as they were before.
TEST_F(ConfigurationTest, ReleasesTheMappingAndRestoresTheDrive) {
    Start(exampleFile);
    std::string before;
    ASSERT_TRUE(win::GetCurrentDirectory(before, 256));
    Load();
    std::string after;
    ASSERT_TRUE(win::GetCurrentDirectory(after, 256));
    EXPECT_EQ(before, after);
    // The state still holds the letter that was used, but by now it names no drive. Code that
    // wants configPath after a Load has to map again.
    EXPECT_EQ(win::DriveKind::Free, win::DriveAt(state.mappedDrive).kind);
    EXPECT_EQ('x', state.configPath()[0]); // Z and Y are search drives: X is the first free one
}

// An empty key ends the list, it is not just a gap: NLM5 holds a good line and id 4 still stays
// unused. A writer must therefore put its lines at the front without holes.
TEST_F(ConfigurationTest, LinesEndAtTheFirstEmptyKey) {
    Start("[NLM]\r\nNLM1=standard group-A scsiid-0\r\nNLM2=standard group-B scsiid-1\r\n"
          "NLM3=stacker group-C scsiid-2\r\nNLM4=\r\nNLM5=standard group-E scsiid-4\r\n");
    Load();
    ExpectDrive(Entry(0), DeviceKind::StandardDrive, "A");
    ExpectDrive(Entry(1), DeviceKind::StandardDrive, "B");
    ExpectDrive(Entry(2), DeviceKind::StackerDrive, "C");
    EXPECT_EQ(DeviceKind::None, Entry(4).kind);
    EXPECT_EQ(3, state.devices.scsiIdsInUse);
}

// Unlike an empty key, a line that does not parse does not end the list: NLM6 and NLM7 are read
// after the bad ones.
TEST_F(ConfigurationTest, LinesThatDoNotParseAreSkipped) {
    Start("[NLM]\r\n"
          "NLM1=STANDARD group-X scsiid-1\r\n" // keyword matches, the lower-case parse does not
          "NLM2=standrd group-Y scsiid-2\r\n"  // no keyword at all
          "NLM3=stacker group-T\r\n"           // a stacker line needs its ids: no question
          "NLM4=autoldr5 section-\r\n"
          "NLM5=Standard  group-Z scsiid-3\r\n"
          "NLM6=stacker group-S    scsiid-6\r\n" // blanks in the format match any run
          "NLM7=standard group-W scsiid-7\r\n");
    EXPECT_TRUE(Load().empty()); // no box was shown
    // The ids named by NLM1, NLM2 and NLM5. A line that was half accepted would show up here.
    for (int id : {1, 2, 3})
        EXPECT_EQ(DeviceKind::None, Entry(id).kind) << id;
    ExpectDrive(Entry(6), DeviceKind::StackerDrive, "S");
    ExpectDrive(Entry(7), DeviceKind::StandardDrive, "W");
    EXPECT_EQ(2, state.devices.scsiIdsInUse);
}

// The text after scsiid- is a row of one-character ids and not a number, so 55 means id 5 twice
// and 68 means ids 6 and 8.
TEST_F(ConfigurationTest, IdTextsCountEachCharacter) {
    Start("[NLM]\r\nNLM1=standard group-A scsiid-1x2\r\nNLM2=stacker group-B scsiid-55\r\n"
          "NLM3=standard group-C scsiid-68\r\n");
    Load();
    for (int id : {0, 1, 2})
        ExpectDrive(Entry(id), DeviceKind::StandardDrive, "A");
    ExpectDrive(Entry(5), DeviceKind::StackerDrive, "B");
    ExpectDrive(Entry(6), DeviceKind::StandardDrive, "C");
    // 1, x (as 0), 2; 5 named twice is one drive; 6, and 8 names no entry and is passed over.
    EXPECT_EQ(5, state.devices.scsiIdsInUse);
}

// A standard line without ids leads to a question, where a stacker line without them is passed
// over silently. After No the line leaves nothing in the table.
TEST_F(ConfigurationTest, StandardLineWithoutIdsAskedNoIsSkipped) {
    Start("[NLM]\r\nNLM1=standard group-TAPES\r\n");
    std::vector<std::string> transcript =
        Load("answer no Do you have any tape drives other than those in the changer?\n");
    // ASSERT, because the next check reads the first element.
    ASSERT_EQ(1u, transcript.size());
    EXPECT_EQ("message 0x24 Do you have any tape drives other than those in the changer? -> no",
              transcript[0]);
    for (int id = 0; id < scsiIdCount; ++id)
        EXPECT_EQ(DeviceKind::None, Entry(id).kind);
    EXPECT_EQ(0, state.devices.scsiIdsInUse);
}

// Each case is a file with one changer section, read into an emptied table, so nothing carries
// over from the case before.
TEST_F(ConfigurationTest, SlotFormsAndTypeCodes) {
    struct Case {
        const char* slots; // nullptr: no CSLOTS key
        const char* type;
        // The end is begin + count - 1, and a missing number counts as 0: "7  4" gives 10, "5"
        // gives 4, no slots at all give 0 and -1. ALL in any case of letters gives 1 and -1, so an
        // end of -1 does not by itself mean all slots; the begin tells the two apart.
        int16_t begin, end;
        // The model's place in the program's list, which is not the code in the file: code 13 is
        // index 19. It is 0 when no model has the code. The code is cut to 16 bits before the
        // search, so 65549 - 65536 = 13 finds index 19 as well.
        int16_t typeIndex;
        const char* typeName;
        // Comes from the model and is 0 without one. The changer and its drive must show the same
        // picture.
        int16_t picture;
    };
    const Case cases[] = {
        {"ALL", "24", 1, -1, 39, "TapeWorks MiniChanger", 9},
        {"all", "2", 1, -1, 2, "ADIC VLS 11 SLOTS", 4},
        {"All", "13", 1, -1, 19, "Exabyte 60i", 1},
        {"31 30", "14", 31, 60, 20, "Exabyte 120i", 1},
        {"", "0", 0, -1, 0, "", 0},
        {nullptr, "18", 0, -1, 0, "", 0},
        {"5", "99", 5, 4, 0, "", 0},
        {"7  4", "", 7, 10, 0, "", 0},
        // Type codes are 16-bit: a larger one wraps, as the 16-bit conversion does.
        {"ALL", "65549", 1, -1, 19, "Exabyte 60i", 1},
        {"ALL", "-65523", 1, -1, 19, "Exabyte 60i", 1},
        {"ALL", "65560", 1, -1, 39, "TapeWorks MiniChanger", 9},
        {"ALL", "9999999", 1, -1, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots ? c.slots : "(none)");
        // The drive and the changer have different ids, so the slots can be checked on entry 4 and
        // the type on entry 3.
        std::string section = "[NLM2]\r\nGROUP=G\r\nSCSIID=4\r\nCHANGER=3\r\n";
        // Leaves the key out altogether for nullptr, while "" writes a key without a value. Both
        // must read alike.
        if (c.slots)
            section += std::string("CSLOTS=") + c.slots + "\r\n";
        section += std::string("CHANGERTYPE=") + c.type + "\r\n";
        Start("[NLM]\r\nNLM1=autoldr5 section-NLM2\r\n" + section);
        Load();
        EXPECT_EQ(c.begin, Entry(4).beginSlot);
        EXPECT_EQ(c.end, Entry(4).endSlot);
        EXPECT_EQ(c.typeIndex, Entry(3).typeIndex);
        EXPECT_EQ(c.typeName, Entry(3).typeName);
        EXPECT_EQ(c.picture, Entry(3).pictureIndex);
        EXPECT_EQ(c.picture, Entry(4).pictureIndex);
    }
}

TEST_F(ConfigurationTest, DriveAtItsChangersId) {
    // A model whose drives have ids of their own: the entry still carries the changer too.
    Start("[NLM]\r\nNLM1=autoldr5 section-A\r\n"
          "[A]\r\nGROUP=G\r\nSCSIID=2\r\nCHANGER=2\r\nCSLOTS=ALL\r\nCHANGERTYPE=13\r\n");
    Load();
    EXPECT_EQ(DeviceKind::ChangerAndDrive, Entry(2).kind);
    EXPECT_EQ(2, Entry(2).changerScsiId);
    EXPECT_EQ(19, Entry(2).typeIndex);
    EXPECT_EQ(1, Entry(2).driveCount);
    // One entry that is changer and drive at once counts as one id, though its drive count is 1.
    EXPECT_EQ(1, state.devices.scsiIdsInUse);

    // Without a model the same section is a changer with its drive at one id.
    Start("[NLM]\r\nNLM1=autoldr5 section-A\r\n"
          "[A]\r\nGROUP=G\r\nSCSIID=2\r\nCHANGER=2\r\nCSLOTS=ALL\r\nCHANGERTYPE=0\r\n");
    Load();
    EXPECT_EQ(DeviceKind::ChangerAndDrive, Entry(2).kind);
    // With no model to say otherwise, a drive found at the changer's id is taken to share that id.
    EXPECT_EQ(1, Entry(2).drivesShareChangerId);
    EXPECT_EQ(1, Entry(2).driveCount);
    EXPECT_EQ(1, state.devices.scsiIdsInUse);
}

TEST_F(ConfigurationTest, DriveAwayFromTheIdOfAModelWhoseDrivesShareIt) {
    // The model's drives answer at the changer's id, but this one is at an id of its own: it is
    // a drive of the changer there, and the changer keeps its row.
    Start("[NLM]\r\nNLM1=autoldr5 section-A\r\n"
          "[A]\r\nGROUP=G\r\nSCSIID=4\r\nCHANGER=3\r\nCSLOTS=ALL\r\nCHANGERTYPE=15\r\n");
    Load();
    EXPECT_EQ(DeviceKind::Changer, Entry(3).kind);
    // More than one model has code 15, and the reader takes the first of them.
    EXPECT_EQ("Hewlett Packard C1553A", Entry(3).typeName);
    EXPECT_EQ(1, Entry(3).drivesShareChangerId);
    EXPECT_EQ(DeviceKind::ChangerDrive, Entry(4).kind);
    EXPECT_EQ(3, Entry(4).changerScsiId);
    EXPECT_EQ(9, Entry(4).pictureIndex);
    EXPECT_EQ(2, state.devices.scsiIdsInUse);
}

TEST_F(ConfigurationTest, MissingKeysReadAsEmpty) {
    Start("[NLM]\r\nNLM1=autoldr5 section-BARE\r\n[BARE]\r\nCLEANTAPE=enabled\r\n");
    Load();
    // No SCSIID and no CHANGER: both are id 0, a changer of no model with its drive there.
    EXPECT_EQ(DeviceKind::ChangerAndDrive, Entry(0).kind);
    // A missing group name does not make the reader drop the section.
    EXPECT_EQ("", Entry(0).groupName);
    // The file has "enabled" in small letters, so the value is compared without regard to case.
    EXPECT_EQ(1, Entry(0).cleaningTape);
    EXPECT_EQ(0, Entry(0).beginSlot);
    EXPECT_EQ(-1, Entry(0).endSlot);
}

// One bad id drops the whole section. A and C name a good changer at 3, and B a good drive at 4,
// yet none of these gets an entry.
TEST_F(ConfigurationTest, IdsOutsideTheBusAreSkipped) {
    Start("[NLM]\r\nNLM1=autoldr5 section-A\r\nNLM2=autoldr5 section-B\r\n"
          "NLM3=autoldr5 section-C\r\n"
          "[A]\r\nGROUP=G\r\nSCSIID=9\r\nCHANGER=3\r\nCHANGERTYPE=13\r\n"
          "[B]\r\nGROUP=H\r\nSCSIID=4\r\nCHANGER=8\r\nCHANGERTYPE=13\r\n"
          "[C]\r\nGROUP=I\r\nSCSIID=-1\r\nCHANGER=3\r\nCHANGERTYPE=13\r\n");
    Load();
    for (int id = 0; id < scsiIdCount; ++id)
        EXPECT_EQ(DeviceKind::None, Entry(id).kind) << id;
    EXPECT_EQ(0, state.devices.scsiIdsInUse);
}

// The second section joins the changer that the first one made, raising its drive count to 2 and
// not starting a new entry. B has no CLEANTAPE, which reads as disabled and replaces A's ENABLED.
TEST_F(ConfigurationTest, TwoSectionsOfOneChanger) {
    Start("[NLM]\r\nNLM1=autoldr5 section-A\r\nNLM2=autoldr5 section-B\r\n"
          "[A]\r\nGROUP=G\r\nSCSIID=4\r\nCHANGER=3\r\nCHANGERTYPE=20\r\nCLEANTAPE=ENABLED\r\n"
          "[B]\r\nGROUP=H\r\nSCSIID=5\r\nCHANGER=3\r\nCHANGERTYPE=20\r\n");
    Load();
    EXPECT_EQ(2, Entry(3).driveCount);
    EXPECT_EQ(0, Entry(3).cleaningTape); // the last section read decides
    // The changer at 3, counted once, and its drives at 4 and 5.
    EXPECT_EQ(3, state.devices.scsiIdsInUse);
}

// Calls net.Start directly, since the fixture's Start would put a file there.
TEST_F(ConfigurationTest, MissingFileReadsAsEmptyTable) {
    net.Start();
    EXPECT_TRUE(Load().empty());
    EXPECT_EQ(0, state.devices.scsiIdsInUse);
    EXPECT_FALSE(net.ReadFile("SALES", "SYS", configFile)); // reading never writes
}

TEST_F(ConfigurationTest, FailedMappingShowsMessage1030) {
    Start(exampleFile);
    // The good file is still on the server, but the home path now names a directory that does not
    // exist, so the mapping fails before anything is read.
    state.homePath = "SALES/SYS:\\NOWHERE";
    std::vector<std::string> transcript = Load("answer ok Error constructing network path !\n");
    EXPECT_EQ(std::vector<std::string>{"message 0x10 Error constructing network path ! -> ok"},
              transcript);
    // The table was emptied before the attempt and stays so.
    EXPECT_EQ(0, state.devices.scsiIdsInUse);
}

// Lines come out in the order of the ids. Drives 0 and 1 share kind and group and so share one
// line, each changer drive gets a line and section of its own, and the changer appears only inside
// those sections.
TEST_F(ConfigurationTest, WritesTheExampleTableInOrder) {
    Start("");
    Load();
    ScsiDeviceTable& table = state.devices;
    for (int id : {0, 1}) {
        table[id].kind = DeviceKind::StandardDrive;
        table[id].groupName = "TAPES";
    }
    table[3].kind = DeviceKind::Changer;
    table[3].typeIndex = 19;
    table[4].kind = DeviceKind::ChangerDrive;
    table[4].changerScsiId = 3;
    table[4].groupName = "CHGA";
    table[4].beginSlot = 1;
    table[4].endSlot = 30;
    // The copy brings along the kind and the changer's id, which put both drives into SCSILIST=45.
    table[5] = table[4];
    table[5].groupName = "CHGB";
    table[5].beginSlot = 31;
    // Written as first slot and count: 60 - 31 + 1 = 30, hence "31 30".
    table[5].endSlot = 60;
    EXPECT_EQ(0, Write());
    EXPECT_EQ(exampleFile, File());
}

// The writer changes the values it manages in place. The remark, the foreign sections before and
// after, and their order must survive byte for byte.
TEST_F(ConfigurationTest, ReadAndWrittenBackTheFileStaysTheSame) {
    const std::string file = std::string("; tape server\r\n[MEDIASVC]\r\nBUFFERS=8\r\n") +
                             exampleFile + "[HANDMADE]\r\nGROUP=X\r\n";
    Start(file);
    Load();
    EXPECT_EQ(0, Write());
    EXPECT_EQ(file, File());
}

// Old values are blanked and not removed, and missing keys and sections are added, so the file
// always ends up with all seven lines and sections.
TEST_F(ConfigurationTest, EmptyTableEmptiesEveryLineAndSection) {
    Start("[NLM]\r\nNLM1=standard group-OLD scsiid-2\r\n[NLM1]\r\nGROUP=OLD\r\n");
    state.devices.ResetAll();
    EXPECT_EQ(0, Write());
    std::string expected =
        "[NLM]\r\nNLM1=\r\nNLM2=\r\nNLM3=\r\nNLM4=\r\nNLM5=\r\nNLM6=\r\nNLM7=\r\n"
        "[NLM1]\r\nGROUP=\r\nSCSIID=\r\nCHANGER=\r\nCSLOTS=\r\nSCSILIST=\r\n"
        "CLEANTAPE=\r\nCHANGERTYPE=\r\n";
    for (int k = 2; k <= 7; ++k)
        expected += "[NLM" + std::to_string(k) +
                    "]\r\nGROUP=\r\nSCSIID=\r\nCHANGER=\r\nCSLOTS=\r\nSCSILIST=\r\n"
                    "CLEANTAPE=\r\nCHANGERTYPE=\r\n";
    EXPECT_EQ(expected, File());
}

// The lines are numbered by position and not by id: ids 1, 2 and 6 become NLM1, NLM2 and NLM3.
TEST_F(ConfigurationTest, WrittenValuesOfSpecialTables) {
    Start("");
    ScsiDeviceTable& table = state.devices;
    // A standard and a stacker drive of one group keep their drivers: a line each.
    table[2].kind = DeviceKind::StandardDrive;
    table[2].groupName = "NAME";
    table[6].kind = DeviceKind::StackerDrive;
    table[6].groupName = "NAME";
    // A changer whose drive answers at its own id, with odd slot ranges.
    table[1].kind = DeviceKind::ChangerAndDrive;
    table[1].changerScsiId = 1;
    table[1].typeIndex = 27;
    table[1].cleaningTape = 1;
    table[1].groupName = "HP";
    table[1].beginSlot = 5;
    // An end before the begin is kept by the arithmetic: the count written is -1 - 5 + 1 = -5, and
    // reading gives 5 - 5 - 1 = -1 again.
    table[1].endSlot = -1;
    EXPECT_EQ(0, Write());
    EXPECT_NE(std::string::npos, File().find("NLM1=autoldr5 section-NLM1\r\n"));
    EXPECT_NE(std::string::npos, File().find("NLM2=standard group-NAME scsiid-2\r\n"));
    EXPECT_NE(std::string::npos, File().find("NLM3=stacker group-NAME scsiid-6\r\n"));
    EXPECT_NE(std::string::npos,
              File().find("[NLM1]\r\nGROUP=HP\r\nSCSIID=1\r\nCHANGER=1\r\nCSLOTS=5 -5\r\n"
                          "SCSILIST=1\r\nCLEANTAPE=ENABLED\r\nCHANGERTYPE=15\r\n"));
    // Reads back what was just written. The table is emptied first, so the values below come from
    // the file and not from the assignments above.
    Load();
    EXPECT_EQ(5, Entry(1).beginSlot);
    EXPECT_EQ(-1, Entry(1).endSlot);
    EXPECT_EQ(DeviceKind::StackerDrive, Entry(6).kind);
    // The table went out with index 27, but the file keeps only the code, so the exact model does
    // not survive the round trip.
    EXPECT_EQ(26, Entry(1).typeIndex); // code 15's first model
}

// A group name is written as the table holds it, quotes and all: the server reads a name typed
// with quotes without them, as the reader here does.
TEST_F(ConfigurationTest, AGroupNameIsWrittenUnquoted) {
    Start("");
    ScsiDeviceTable& table = state.devices;
    table[1].kind = DeviceKind::ChangerAndDrive;
    table[1].changerScsiId = 1;
    table[1].typeIndex = 27;
    table[1].groupName = "\"Q\"";
    EXPECT_EQ(0, Write());
    EXPECT_NE(std::string::npos, File().find("[NLM1]\r\nGROUP=\"Q\"\r\n")) << File();
    // The name does not round-trip: the table held it with quotes and gets it back without them.
    Load();
    EXPECT_EQ("Q", Entry(1).groupName);
}

TEST_F(ConfigurationTest, SlotRangeFromAFileWithoutSlotsRoundTrips) {
    Start("[NLM]\r\nNLM1=autoldr5 section-NLM1\r\n"
          "[NLM1]\r\nGROUP=G\r\nSCSIID=4\r\nCHANGER=3\r\nCHANGERTYPE=2\r\n");
    Load();
    EXPECT_EQ(0, Write());
    // The range 0 to -1 has the count -1 - 0 + 1 = 0. The key is now in the file with zeros, and
    // must read the same as when it was missing.
    EXPECT_NE(std::string::npos, File().find("CSLOTS=0 0\r\n"));
    Load();
    EXPECT_EQ(0, Entry(4).beginSlot);
    EXPECT_EQ(-1, Entry(4).endSlot);
}

TEST_F(ConfigurationTest, FailedWriteIsReported) {
    Start(exampleFile);
    // Mapping once fills in configPath; without that the write would fail for another reason than
    // the one tested.
    ASSERT_EQ(0, MapHomeDrive(state));
    ReleaseTemporaryDrive(state); // the letter in configPath now names no drive
    // Called directly, because the fixture's Write would map the drive again and succeed.
    EXPECT_EQ(-1, config_test::WriteAsTheRun(state));
    EXPECT_EQ(exampleFile, File());
}
