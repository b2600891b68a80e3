// The configuration reader's question about a standard group without ids, answered in the real
// Tape Drive Configuration dialog: the boxes ticked are the group's drives.
#include "setup/config/configuration_reader.h"

#include "setup/model/setup_state.h"
#include "setup/ui/dialog_prompter.h"
#include "tests/setup/config/configuration_fixture.h"
#include "tests/support/network_fixture.h"
#include "tests/support/program_environment.h"

#include "platform/win/automation/automation.h"

#include <gtest/gtest.h>

namespace {

using test_support::NetworkFixture;

// With DialogPrompter as the prompter, the reader's questions open real message boxes and dialogs,
// and the script given to Load has to answer them in the order they appear.
class ConfigurationQuestionsTest : public config_test::ConfigurationFixture<DialogPrompter> {};

void ExpectDrive(const ScsiDevice& entry, DeviceKind kind, const std::string& group) {
    EXPECT_EQ(kind, entry.kind);
    EXPECT_EQ(group, entry.groupName);
}

} // namespace

TEST_F(ConfigurationQuestionsTest, StandardLineWithoutIdsTakesTheTickedBoxes) {
    // Nothing follows scsiid-, so the line names a group but none of its drives, and the reader
    // has to ask.
    Start("[NLM]\r\nNLM1=standard group-TAPES scsiid-\r\n");
    // Box 2003 stands for id 0, so 2005 and 2006 tick ids 2 and 3; control 1 is OK.
    std::vector<std::string> transcript = Load("answer yes\n"
                                               "click 2005\n"
                                               "click 2006\n"
                                               "click 1\n");
    EXPECT_EQ(
        (std::vector<std::string>{
            "message 0x24 Do you have any tape drives other than those in the changer? -> yes",
            "dialog 2001 open", "dialog 2001 end 1"}),
        transcript);
    ExpectDrive(Entry(2), DeviceKind::StandardDrive, "TAPES");
    ExpectDrive(Entry(3), DeviceKind::StandardDrive, "TAPES");
    EXPECT_EQ(2, state.devices.scsiIdsInUse);
}

TEST_F(ConfigurationQuestionsTest, AnIdClaimedAgainStaysWithTheEntryReadFirst) {
    // NLM1 takes id 3. Section C then names 4 and 3, and because 3 is held the whole entry is
    // dropped, which is why Entry(4) stays None. NLM3 has no ids and leads to the dialog.
    Start("[NLM]\r\nNLM1=standard group-A scsiid-3\r\nNLM2=autoldr5 section-C\r\n"
          "NLM3=standard group-T\r\n"
          "[C]\r\nGROUP=G\r\nSCSIID=4\r\nCHANGER=3\r\nCHANGERTYPE=13\r\n");
    // The dialog offers the free ids only: box 2 (id 2) is ticked, the held 3 cannot be.
    std::vector<std::string> transcript =
        Load("answer yes\nclick 2005\nclick 1\nanswer ok Some scsi ids are claimed twice\n");
    // The notice about double claims comes after the dialog has ended, so it is the last
    // transcript line.
    EXPECT_EQ("message 0x40 Some scsi ids are claimed twice in the configuration file !\\nEach "
              "id stays with the entry read first; the later claims were left out. -> ok",
              transcript.back());
    ExpectDrive(Entry(3), DeviceKind::StandardDrive, "A");
    ExpectDrive(Entry(2), DeviceKind::StandardDrive, "T");
    EXPECT_EQ(DeviceKind::None, Entry(4).kind);
    // Ids 3 and 2 count; 4 does not, as its entry was left out.
    EXPECT_EQ(2, state.devices.scsiIdsInUse);
}
