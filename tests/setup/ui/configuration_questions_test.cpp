// The configuration reader's question about a standard group without ids, answered in the real
// Tape Drive Configuration dialog: the boxes ticked are the group's drives.
#include "setup/config/configuration_reader.h"

#include "setup/model/setup_state.h"
#include "setup/ui/dialog_prompter.h"
#include "tests/support/network_fixture.h"
#include "tests/support/program_environment.h"

#include "platform/win/automation/automation.h"

#include <gtest/gtest.h>

namespace {

using test_support::NetworkFixture;

const char* const configFile = "KEELVANE\\NLM\\mediasvc.cfg";

class ConfigurationQuestionsTest : public ::testing::Test {
protected:
    ConfigurationQuestionsTest() {
        net.Server("SALES")
            .Volume("SYS")
            .File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE")
            .Dir("KEELVANE\\NLM")
            .Dir("PUBLIC\\DOS")
            .Dir("SYSTEM");
        net.DefaultServer("SALES")
            .Attached({"SALES"})
            .Drive('F', "SALES/SYS:\\")
            .Drive('Z', "SALES/SYS:\\PUBLIC")
            .Drive('Y', "SALES/SYS:\\PUBLIC\\DOS");
        state.LoadPathPatterns();
        state.serverName = "SALES";
        state.homePath = "SALES/SYS:\\KEELVANE";
    }

    void Start(const std::string& file) {
        net.Server("SALES").Volume("SYS").File(configFile, file);
        net.Start();
    }

    // Reads the file into an emptied table, answering the boxes and the dialog with script.
    std::vector<std::string> Load(const std::string& script) {
        win::automation::StartScript(script);
        state.devices.ResetAll();
        LoadConfiguration(state, prompter);
        return win::automation::FinishScript();
    }

    const ScsiDevice& Entry(int id) const { return state.devices[id]; }

    NetworkFixture net;
    test_support::ProgramEnvironment program;
    SetupState state;
    DialogPrompter prompter;
};

void ExpectDrive(const ScsiDevice& entry, DeviceKind kind, const std::string& group) {
    EXPECT_EQ(kind, entry.kind);
    EXPECT_EQ(group, entry.groupName);
}

} // namespace

TEST_F(ConfigurationQuestionsTest, StandardLineWithoutIdsTakesTheTickedBoxes) {
    Start("[NLM]\r\nNLM1=standard group-TAPES scsiid-\r\n");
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
    Start("[NLM]\r\nNLM1=standard group-A scsiid-3\r\nNLM2=autoldr5 section-C\r\n"
          "NLM3=standard group-T\r\n"
          "[C]\r\nGROUP=G\r\nSCSIID=4\r\nCHANGER=3\r\nCHANGERTYPE=13\r\n");
    // The dialog offers the free ids only: box 2 (id 2) is ticked, the held 3 cannot be.
    std::vector<std::string> transcript =
        Load("answer yes\nclick 2005\nclick 1\nanswer ok Some scsi ids are claimed twice\n");
    EXPECT_EQ("message 0x40 Some scsi ids are claimed twice in the configuration file !\\nEach "
              "id stays with the entry read first; the later claims were left out. -> ok",
              transcript.back());
    ExpectDrive(Entry(3), DeviceKind::StandardDrive, "A");
    ExpectDrive(Entry(2), DeviceKind::StandardDrive, "T");
    EXPECT_EQ(DeviceKind::None, Entry(4).kind);
    EXPECT_EQ(2, state.devices.scsiIdsInUse);
}
