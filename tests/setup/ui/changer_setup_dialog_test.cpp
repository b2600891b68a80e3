// The Changer Setup dialog: construction, initialisation, the server list, Close, Enter and
// Escape, Help, on the real dialog driven by scripts.
#include "tests/setup/ui/dialog_probe.h"
#include "tests/setup/ui/ui_fixture.h"

#include "platform/tbkit/tbkit.h"
#include "platform/win/automation/automation.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using test_support::closeDialog;
using test_support::DialogRun;
using test_support::DialogState;
using test_support::RunDialog;
using test_support::snapshot;

using Strings = std::vector<std::string>;

// The tests script a run of the real dialog over a network set up by the fixture, then compare the
// states and the transcript it leaves. Each `snapshot` in a script records one state and a final
// `closeDialog` records one more, so the indexes into `states` follow the script's order.
class ChangerSetupDialogTest : public test_support::DialogTest {};

bool Contains(const Strings& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

TEST_F(ChangerSetupDialogTest, NewDialogHoldsTheInitialValues) {
    ChangerSetupDialog dialog(nullptr);
    EXPECT_EQ("", dialog.State().serverName);
    EXPECT_EQ("", dialog.State().homePath);
    EXPECT_EQ(0, dialog.State().mappedDrive);
    EXPECT_EQ(0, dialog.State().devices.scsiIdsInUse);
    for (int id = 0; id < scsiIdCount; ++id) {
        EXPECT_EQ(DeviceKind::None, dialog.State().devices[id].kind);
        // 255 means no changer. 0 could not mean that, as it is a usable SCSI id: SALES has a
        // device there.
        EXPECT_EQ(255, dialog.State().devices[id].changerScsiId);
    }
    for (const DriveRow& row : dialog.State().driveRows) {
        EXPECT_EQ(255, row.scsiId);
        EXPECT_EQ(1, row.beginSlot);
        // An end of -1 lies below the beginning of 1, so an untouched row covers no slots.
        EXPECT_EQ(-1, row.endSlot);
    }
    EXPECT_EQ(36, dialog.AssignmentsList().rowHeight);
}

TEST_F(ChangerSetupDialogTest, LoadsTheFirstServerInSortOrder) {
    net.Start();
    // Emptied after the network starts, so the SetupDialog entry looked for at the end can only
    // come from this run.
    tbkit::ClearCallLog();
    DialogRun run =
        RunDialog(std::string(snapshot) + "select 1001 SALES\n" + snapshot + closeDialog);
    // 2 is the result of a dialog closed by the user; one that ends itself while opening gives 0.
    EXPECT_EQ(2, run.result);
    const DialogState& first = run.states.at(0);
    // Found in the order SALES, ENG, ACCT; ACCT carries no backup server.
    EXPECT_EQ((Strings{"ENG", "SALES"}), first.servers.items);
    EXPECT_EQ(0, first.servers.selected);
    EXPECT_EQ("ENG", first.serverName);
    EXPECT_EQ("ENG/SYS:\\KEELVANE", first.homePath);
    EXPECT_EQ(0, first.devices.scsiIdsInUse);
    // The row count does not follow the devices: 8 rows with no id in use here, and 8 again for
    // SALES with five.
    EXPECT_EQ(8, first.scsiListCount);
    const DialogState& sales = run.states.at(1);
    EXPECT_EQ("SALES", sales.serverName);
    EXPECT_EQ(5, sales.devices.scsiIdsInUse);
    EXPECT_EQ(DeviceKind::Changer, sales.devices[3].kind);
    EXPECT_EQ(1, sales.devices[3].changerNumber); // numbered after the read
    EXPECT_EQ(1, sales.devices[0].groupNumber);
    EXPECT_EQ(3, sales.devices[5].groupNumber);
    EXPECT_EQ(8, sales.scsiListCount);
    // This 1001 is the dialog's own number, as in "dialog 1001 open"; in the scripts "select 1001"
    // means the server list.
    EXPECT_TRUE(Contains(tbkit::CallLog(), "SetupDialog 1001"));
}

TEST_F(ChangerSetupDialogTest, TheSameServerAgainReloadsNothing) {
    net.Start();
    DialogRun run = RunDialog(
        std::string("select 1001 SALES\n") + snapshot + "select 1001 SALES\n" + snapshot +
            "select 1001 ENG\n" + snapshot + "select 1001 SALES\n" + snapshot + closeDialog,
        [this](size_t index) {
            // The file changes on disk once the first state is taken, while SALES is still loaded.
            // From then on a count of 5 means the table in memory and 1 means a fresh read.
            if (index == 0)
                net.Server("SALES").Volume("SYS").File(
                    "KEELVANE\\NLM\\mediasvc.cfg", "[NLM]\r\nNLM1=standard group-NEW scsiid-2\r\n");
        });
    ASSERT_EQ(5u, run.states.size());                 // and the closing one
    EXPECT_EQ(5, run.states[1].devices.scsiIdsInUse); // not read again
    EXPECT_EQ(0, run.states[2].devices.scsiIdsInUse); // another server: emptied and refilled
    const DialogState& again = run.states[3];
    EXPECT_EQ(1, again.devices.scsiIdsInUse);
    EXPECT_EQ("NEW", again.devices[2].groupName);
    // Id 3 held the changer in the old file. The new one names only id 2, so nothing of the
    // earlier table may survive the reload.
    EXPECT_EQ(DeviceKind::None, again.devices[3].kind);
}

// The restore puts ENG's previous configuration back, and the list shows it at once: the same
// server is read again, though its name has not changed.
TEST_F(ChangerSetupDialogTest, TheListShowsTheRestoredTable) {
    // ENG's current configuration has no devices, so a backup with SALES's five makes the restore
    // visible as 0 turning into 5.
    net.Server("ENG").Volume("SYS").File("KEELVANE\\NLM\\mediasvc.hsi",
                                         test_support::salesConfiguration);
    net.Start();
    // The type picked before the restore gives the editor something to lose; without it, index 0
    // afterwards would prove nothing.
    DialogRun run = RunDialog(std::string(snapshot) + "select 1002 Exabyte 480\n" +
                              "sysmenu p\nclick 1\nanswer ok Previous configuration restored\n" +
                              snapshot + closeDialog);
    ASSERT_EQ(3u, run.states.size());
    EXPECT_EQ(0, run.states[0].devices.scsiIdsInUse);
    const DialogState& restored = run.states[1];
    EXPECT_EQ("ENG", restored.serverName);
    EXPECT_EQ(5, restored.devices.scsiIdsInUse);
    EXPECT_EQ(DeviceKind::Changer, restored.devices[3].kind);
    EXPECT_EQ("TAPES", restored.devices[0].groupName);
    // The editor starts afresh on the table read: 3 is the restored changer's id.
    EXPECT_EQ(0, restored.typeIndex);
    // The restore must reach the server's file byte for byte, not just the list on screen.
    EXPECT_EQ(test_support::salesConfiguration,
              net.ReadFile("ENG", "SYS", "KEELVANE\\NLM\\mediasvc.cfg"));
}

TEST_F(ChangerSetupDialogTest, AnotherServerResetsTheEditor) {
    net.Start();
    // Id 3 can be picked on ENG, where no id is in use, but on SALES the changer already has it. A
    // choice carried over would therefore clash.
    DialogRun run = RunDialog(std::string("select 1002 Exabyte 480\nselect 1004 3\n") + snapshot +
                              "select 1001 SALES\n" + snapshot + closeDialog);
    EXPECT_EQ(23, run.states.at(0).typeIndex); // Exabyte 480
    EXPECT_EQ(3, run.states.at(0).changerScsiId);
    const DialogState& after = run.states.at(1);
    EXPECT_EQ(0, after.typeIndex);
    // The stored index and the list's own selection are separate values, so both must return to 0.
    EXPECT_EQ(0, after.types.selected);
    EXPECT_TRUE(after.changerIds.items.empty()); // 3 is SALES's changer: never offered
}

TEST_F(ChangerSetupDialogTest, AnActiveBackupServerIsANoticeOnly) {
    // Only SALES is marked active, so the dialog opens on ENG without a message and the script's
    // first answer belongs after the select.
    net.Semaphore("SALES", "K50State", 2, 1);
    net.Start();
    DialogRun run = RunDialog(std::string("select 1001 SALES\n"
                                          "answer ok Cannot install changer option\n") +
                              snapshot + closeDialog);
    // 0x40 is the information icon with a single OK button. Config refuses with the same text
    // under 0x10, the error icon.
    EXPECT_TRUE(Contains(run.transcript,
                         "message 0x40 Cannot install changer option while Keelvane is "
                         "activated !\\nDeactivate Keelvane before continuing with the "
                         "installation. -> ok"));
    EXPECT_EQ(5, run.states.at(0).devices.scsiIdsInUse); // loaded all the same
}

TEST_F(ChangerSetupDialogTest, CloseAsksAndNoKeepsEverything) {
    net.Start();
    DialogRun run =
        RunDialog(std::string("select 1001 SALES\nselect 1002 Exabyte 480\n") + snapshot +
                  snapshot + "click 1026\nanswer no\n" + snapshot + "click 1026\nanswer yes\n");
    EXPECT_EQ(2, run.result);
    // Clicks on Close record no state, whichever answer follows, so the script's three snapshots
    // give three states.
    ASSERT_EQ(3u, run.states.size());
    for (const DialogState& state : run.states) {
        // The third state is taken after No to the Close button; the first two show what it has to
        // match.
        EXPECT_EQ("SALES", state.serverName);
        EXPECT_EQ(23, state.typeIndex);
        EXPECT_EQ(5, state.devices.scsiIdsInUse);
    }
    // 0x24 combines the Yes/No buttons (0x04) with the question icon (0x20). The last line is the
    // dialog's end, so the question is the one before it.
    EXPECT_EQ("message 0x24 Changer setup has not been completed !\\nDo you want to exit? -> yes",
              run.transcript.at(run.transcript.size() - 2));
    EXPECT_EQ("dialog 1001 end 2", run.transcript.back());
}

TEST_F(ChangerSetupDialogTest, EnterAndEscapeDoNothing) {
    net.Start();
    // The keys are pressed on an untouched editor and again with a type picked, since a pending
    // choice must not change what they do.
    DialogRun run = RunDialog(std::string("key enter\nkey escape\nselect 1002 Exabyte 480\n"
                                          "key enter\nkey escape\n") +
                              snapshot + closeDialog);
    // Escape's usual cancel result is also 2, so this alone cannot tell it from the scripted
    // close. The type index, read after the last key, shows that the dialog was still open.
    EXPECT_EQ(2, run.result);
    EXPECT_EQ(23, run.states.at(0).typeIndex);
    EXPECT_EQ("dialog 1001 open", run.transcript.front());
    EXPECT_EQ(1, std::count_if(run.transcript.begin(), run.transcript.end(),
                               [](auto& line) { return line.rfind("dialog 1001 end", 0) == 0; }));
}

TEST_F(ChangerSetupDialogTest, HelpOpensContextThree) {
    net.Start();
    DialogRun run = RunDialog(std::string("click 1027\n") + closeDialog);
    EXPECT_TRUE(Contains(run.transcript, "help setup.hlp 3"));
}

TEST_F(ChangerSetupDialogTest, WithoutADefaultConnectionTheDialogEnds) {
    test_support::NetworkFixture bare;
    // SALES is attached and has its home file, so the default server is all that is left out.
    bare.Server("SALES").Volume("SYS").File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE");
    bare.Attached({"SALES"});
    bare.Start();
    // The script has no close step: the dialog ends itself once both messages are answered.
    DialogRun run = RunDialog("answer ok You must have at least one default connection\n"
                              "answer ok You are currently not logged on\n");
    EXPECT_EQ(0, run.result);
    EXPECT_EQ((Strings{"dialog 1001 open",
                       "message 0x10 You must have at least one default connection to run "
                       "setup. -> ok",
                       "message 0x10 You are currently not logged on to any Keelvane servers "
                       "!\\nLogin to an Keelvane server and restart the installation. -> ok",
                       "dialog 1001 end 0"}),
              run.transcript);
}

TEST_F(ChangerSetupDialogTest, WithoutABackupServerTheDialogEnds) {
    test_support::NetworkFixture bare;
    // ACCT is attached and is the default server, but has no KEELVANE.HOM in PUBLIC, so the
    // message about the default connection does not appear.
    bare.Server("ACCT").Volume("SYS").Dir("PUBLIC");
    bare.DefaultServer("ACCT").Attached({"ACCT"});
    bare.Start();
    DialogRun run = RunDialog("answer ok You are currently not logged on\n");
    EXPECT_EQ(0, run.result);
    // Three lines are the opening, one message and the end; a second message would make four.
    EXPECT_EQ(3u, run.transcript.size());
}
