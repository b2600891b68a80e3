// The built setup program, run as a separate process on throw-away networks with scripts: every
// way it starts and ends.
#include "tests/support/network_fixture.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using test_support::NetworkFixture;
using test_support::ProgramRun;
using test_support::RunSetup;
using Strings = std::vector<std::string>;

const char* const closeWithYes = "close\nanswer yes\n";

// SALES and ENG carry the backup server, ACCT does not; the installation disk is A:.
void ThreeServers(NetworkFixture& net) {
    for (const char* name : {"SALES", "ENG"})
        net.Server(name)
            .Volume("SYS")
            .File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE")
            .File("KEELVANE\\NLM\\mediasvc.cfg", "[NLM]\r\nNLM1=standard group-T scsiid-2\r\n")
            .Dir("PUBLIC\\DOS")
            .Dir("SYSTEM");
    net.Server("ACCT").Volume("SYS").Dir("PUBLIC");
    net.Attached({"SALES", "ENG", "ACCT"})
        .Drive('F', "SALES/SYS:\\")
        .Drive('Z', "SALES/SYS:\\PUBLIC")
        .Drive('Y', "SALES/SYS:\\PUBLIC\\DOS")
        .LocalDrive('A', "removable", "disk")
        .CurrentDrive('A');
}

ProgramRun RunProgram(NetworkFixture& net, const std::string& script,
                      const std::vector<std::string>& arguments = {},
                      const std::string& program = "") {
    return RunSetup(net.Write(), script, net.Root() + "/disk", arguments, program);
}

} // namespace

TEST(SetupProgram, ShowsTheDialogAndEndsWhenClosed) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    ProgramRun run =
        RunProgram(net, std::string("key escape\nclick 1026\nanswer no\n") + closeWithYes);
    EXPECT_EQ(0, run.status) << run.errors;
    EXPECT_EQ((Strings{"dialog 1001 open",
                       "message 0x24 Changer setup has not been completed !\\nDo you want to "
                       "exit? -> no",
                       "message 0x24 Changer setup has not been completed !\\nDo you want to "
                       "exit? -> yes",
                       "dialog 1001 end 2"}),
              run.transcript);
}

TEST(SetupProgram, WithoutADefaultConnectionItSaysSoTwiceAndEnds) {
    NetworkFixture net;
    ThreeServers(net);
    ProgramRun run = RunProgram(net, "answer ok You must have at least one default connection\n"
                                     "answer ok You are currently not logged on\n");
    EXPECT_EQ(0, run.status) << run.errors;
    ASSERT_EQ(4u, run.transcript.size());
    EXPECT_EQ("dialog 1001 end 0", run.transcript.back());
}

TEST(SetupProgram, WithoutABackupServerItEnds) {
    NetworkFixture net;
    net.Server("ACCT").Volume("SYS").Dir("PUBLIC");
    net.DefaultServer("ACCT").Attached({"ACCT"}).LocalDrive('A', "removable", "disk");
    ProgramRun run = RunProgram(net, "answer ok You are currently not logged on to any Keelvane\n");
    EXPECT_EQ(0, run.status) << run.errors;
    EXPECT_EQ((Strings{"dialog 1001 open",
                       "message 0x10 You are currently not logged on to any Keelvane servers "
                       "!\\nLogin to an Keelvane server and restart the installation. -> ok",
                       "dialog 1001 end 0"}),
              run.transcript);
}

TEST(SetupProgram, AnActiveBackupServerAtStartIsANotice) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES").Semaphore("ENG", "K50State", 2, 1); // ENG sorts first
    ProgramRun run =
        RunProgram(net, std::string("answer ok Cannot install changer option\n") + closeWithYes);
    EXPECT_EQ(0, run.status) << run.errors;
    EXPECT_EQ("message 0x40 Cannot install changer option while Keelvane is activated "
              "!\\nDeactivate Keelvane before continuing with the installation. -> ok",
              run.transcript.at(1));
}

TEST(SetupProgram, WithoutItsResourceLibraryItEndsWithMinusOneAndNoWindow) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    // The program alone in a folder: no HALVUI.DLL beside it, in the disk folder or on PATH.
    const std::string alone = net.Root() + "/alone";
    std::filesystem::create_directories(alone);
    std::filesystem::copy_file(test_support::ProgramFolder() + "/setup", alone + "/setup");
    ProgramRun run = RunProgram(net, "", {}, alone + "/setup");
    EXPECT_EQ(255, run.status) << run.errors;
    EXPECT_TRUE(run.transcript.empty());
}

TEST(SetupProgram, AFailingFrameEndsSilently) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    ProgramRun run = RunProgram(net, "", {"/S", "Q:\\NOWHERE"}); // the source folder is not there
    EXPECT_EQ(0, run.status) << run.errors;
    EXPECT_TRUE(run.transcript.empty());
}

TEST(SetupProgram, AScriptThatDoesNotFitEndsWithThree) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    ProgramRun run = RunProgram(net, std::string(closeWithYes) + "click 1026\n");
    EXPECT_EQ(3, run.status);
    EXPECT_EQ(0u, run.transcript.back().rfind("error: ", 0));
}

// A workstation file the client rejects, or a missing one, never stops the program: one line on
// standard error names the file, the line and what is wrong, and the program goes on as a
// workstation without a network.
TEST(SetupProgram, ARejectedWorkstationFileLeavesAWorkstationWithoutANetwork) {
    const struct {
        std::optional<std::string> text; // nothing: the file named is not there
        const char* error;
    } cases[] = {
        {"[Workstation]\nDefaultServr=SALES\n", "NET.CFG:2: "},
        {"[Workstation]\nDefaultServer=NOPE\n[Servers]\nSALES=network/SALES\n", "NET.CFG:2: "},
        {"\x01\x02garbage\xff\n[[[\n", "NET.CFG:1: "},
        {std::string("[Workstation]\nDefault\0Server=SALES\n", 35), "NET.CFG:2: "},
        {std::nullopt, "NET.CFG: cannot read the workstation file: it does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        NetworkFixture net;
        ThreeServers(net);
        const std::string netCfg = net.Write();
        std::filesystem::remove(netCfg);
        if (c.text)
            test_support::WriteHostFile(netCfg, *c.text);
        ProgramRun run = RunSetup(netCfg,
                                  "answer ok You must have at least one default connection\n"
                                  "answer ok You are currently not logged on\n",
                                  net.Root() + "/disk");
        EXPECT_EQ(0, run.status) << run.errors;
        EXPECT_EQ("dialog 1001 end 0", run.transcript.back());
        EXPECT_NE(std::string::npos, run.errors.find("netware: " + netCfg)) << run.errors;
        EXPECT_NE(std::string::npos, run.errors.find(c.error)) << run.errors;
        EXPECT_NE(std::string::npos, run.errors.find("the workstation has no network connection"));
    }
}
