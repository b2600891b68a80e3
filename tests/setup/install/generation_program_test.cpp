// The built program's generations on a throw-away network: every Config that changes the server
// leaves one, setup /U puts them back one at a time, whole, and a restore is undone in turn;
// /U SERVER N, /P and /F; a hand edit is never lost; two runs never mix.
#include "tests/setup/install/install_fixture.h"
#include "tests/support/program_run.h"

#include "setup/model/exit_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

using test_support::NetworkFixture;
using test_support::ProgramRun;
using Strings = std::vector<std::string>;
// The configuration and the stop script.
using State = std::pair<std::optional<std::string>, std::optional<std::string>>;

const char* const config = "click 1025\nclick 1\nanswer yes Are you sure\n"
                           "answer ok Changer Setup Succeeded\n";
const char* const history = "KEELVANE\\HISTORY";
const std::string handEdit =
    std::string("; edited by hand\r\n") + test_support::installedConfiguration;

using test_support::Lines;

bool Has(const Strings& lines, const std::string& start) {
    return test_support::HasLineStarting(lines, start);
}

class GenerationProgramTest : public ::testing::Test {
protected:
    GenerationProgramTest() {
        test_support::InstallWorld().Build(net);
        net.CurrentDrive('A');
    }

    ProgramRun Run(const std::string& script) {
        return test_support::RunSetup(net.Write(), script, Disk());
    }
    // Configs that change the server each time (unattended, a changer with and without a
    // cleaning cartridge in turn), one state after each (the first is before).
    std::vector<State> Configs(int count, int first = 0) {
        std::vector<State> states = {Now()};
        for (int i = 0; i < count; ++i) {
            test_support::WriteHostFile(
                Disk() + "/JOB.INI",
                std::string("[Setup]\r\nServers=SALES\r\nClear=Yes\r\n[Changer1]\r\n"
                            "Type=Exabyte 60i\r\nScsiId=3\r\nCleaning=") +
                    ((first + i) % 2 == 0 ? "No" : "Yes") +
                    "\r\nDrives=2\r\nDrive1ScsiId=4\r\nDrive1Group=CHGA\r\nDrive1Slots=1-30\r\n"
                    "Drive2ScsiId=5\r\nDrive2Group=CHGB\r\n[Answers]\r\nConfirm=Yes\r\n");
            const ProgramRun run =
                test_support::RunSetupUnattended(net.Write(), Disk(), {"/R", "JOB.INI"});
            EXPECT_EQ(0, run.status) << run.output << run.errors;
            states.push_back(Now());
            EXPECT_NE(states[states.size() - 2], states.back());
        }
        return states;
    }
    ProgramRun Restore(const std::vector<std::string>& more = {}) {
        std::vector<std::string> arguments = {"/U", "SALES"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        ProgramRun run = test_support::RunSetupUnattended(net.Write(), Disk(), arguments);
        // Refusals and failures come on standard error.
        run.transcript = Lines(run.output + run.errors);
        return run;
    }
    std::string Disk() const { return net.Root() + "/disk"; }
    std::optional<std::string> Sys(const std::string& path) const {
        return net.ReadFile("SALES", "SYS", path);
    }
    State Now() const { return {Sys(test_support::configFile), Sys(test_support::stopScriptFile)}; }
    std::string History() const { return net.Listing("SALES", "SYS", history); }

    NetworkFixture net;
};

} // namespace

class GenerationRestore : public GenerationProgramTest,
                          public ::testing::WithParamInterface<int> {};

// After one, two and ten Configs, each plain restore goes one Config further back, whole, and
// then there is nothing left to restore (status 1, nothing changed).
TEST_P(GenerationRestore, OneConfigAtATimeBackToTheFirstState) {
    const int count = GetParam();
    const std::vector<State> states = Configs(count);
    for (int back = count - 1; back >= 0; --back) {
        SCOPED_TRACE("back to the state after Config " + std::to_string(back));
        const ProgramRun run = Restore();
        EXPECT_EQ(0, run.status) << run.output << run.errors;
        EXPECT_TRUE(Has(run.transcript, "SALES: 1069 Previous configuration restored"))
            << run.output;
        EXPECT_EQ(states[static_cast<size_t>(back)], Now());
    }
    const std::string kept = History();
    const ProgramRun none = Restore();
    EXPECT_EQ(4, none.status) << none.output;
    EXPECT_TRUE(Has(none.transcript, "SALES: 1153 There is nothing to restore")) << none.output;
    EXPECT_EQ(states.front(), Now());
    EXPECT_EQ(kept, History());
}

INSTANTIATE_TEST_SUITE_P(Configs, GenerationRestore, ::testing::Values(1, 2, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "After" + std::to_string(info.param);
                         });

// /U SERVER N goes back before generation N; the restore is a generation of its own, so naming
// it goes back to the state before the restore.
TEST_F(GenerationProgramTest, ARestoreOfGenerationNIsUndoneByNamingIt) {
    const std::vector<State> states = Configs(3);
    const ProgramRun toTwo = Restore({"2"});
    EXPECT_EQ(0, toTwo.status) << toTwo.output << toTwo.errors;
    EXPECT_EQ(states[1], Now());
    const ProgramRun undone = Restore({"4"});
    EXPECT_EQ(0, undone.status) << undone.output << undone.errors;
    EXPECT_EQ(states[3], Now());
    // Generation 0 is the first state.
    const ProgramRun first = Restore({"0"});
    EXPECT_EQ(0, first.status) << first.output << first.errors;
    EXPECT_EQ(states[0], Now());
    // A Config keeps the two files as it wrote them too; a restore does not.
    EXPECT_EQ("G00000.GEN G00001.CFG G00001.CFW G00001.GEN G00001.NCF G00001.NCW G00002.CFG "
              "G00002.CFW G00002.GEN G00002.NCF G00002.NCW G00003.CFG G00003.CFW G00003.GEN "
              "G00003.NCF G00003.NCW G00004.CFG G00004.GEN G00004.NCF G00005.CFG G00005.GEN "
              "G00005.NCF G00006.CFG G00006.GEN G00006.NCF",
              History());
    const ProgramRun unknown = Restore({"9"});
    EXPECT_EQ(4, unknown.status) << unknown.output;
    EXPECT_TRUE(Has(unknown.transcript, "SALES: 1154 That configuration is not kept"))
        << unknown.output;
    EXPECT_EQ(states[0], Now());
}

// The first state and the last 10 generations are kept; older ones go.
TEST_F(GenerationProgramTest, TheFirstStateAndTheLastTenAreKept) {
    const std::vector<State> states = Configs(12);
    std::string expected = "G00000.GEN";
    for (int number = 3; number <= 12; ++number) {
        const std::string name = (number < 10 ? "G0000" : "G000") + std::to_string(number);
        expected +=
            " " + name + ".CFG " + name + ".CFW " + name + ".GEN " + name + ".NCF " + name + ".NCW";
    }
    EXPECT_EQ(expected, History()) << "the copies as written go with their generation";
    const ProgramRun gone = Restore({"2"});
    EXPECT_EQ(4, gone.status) << gone.output;
    EXPECT_TRUE(Has(gone.transcript, "SALES: 1154 That configuration is not kept")) << gone.output;
    EXPECT_EQ(states[12], Now());
    const ProgramRun oldest = Restore({"3"});
    EXPECT_EQ(0, oldest.status) << oldest.output << oldest.errors;
    EXPECT_EQ(states[2], Now());
    const ProgramRun first = Restore({"0"});
    EXPECT_EQ(0, first.status) << first.output << first.errors;
    EXPECT_EQ(states[0], Now());
}

// A hand edit is never lost: a Config over it keeps it in its generation; a restore over one
// asks (the dialog) or needs /F (setup /U), and keeps it in its own generation.
TEST_F(GenerationProgramTest, AHandEditIsKeptAndNotReplacedWithoutAWord) {
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::configFile), handEdit);
    const State edited = Now();
    ASSERT_EQ(0, Run(config).status);
    EXPECT_EQ(handEdit, Sys(std::string(history) + "\\G00001.CFG"));
    const State configured = Now();

    test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::configFile),
                                handEdit + "; and again\r\n");
    const State editedAgain = Now();
    const ProgramRun refused = Restore();
    EXPECT_EQ(4, refused.status) << refused.output;
    EXPECT_TRUE(Has(refused.transcript,
                    "SALES: 1152 MEDIASVC.CFG or KSTOP.NCF has been changed since this program "
                    "last wrote it"))
        << refused.output;
    EXPECT_TRUE(Has(refused.transcript,
                    "SALES: stopped: question 1152 unanswered: give /F to replace the change"))
        << refused.output;
    EXPECT_EQ(editedAgain, Now());
    // The dialog asks the same; No changes nothing.
    const ProgramRun no = Run("sysmenu p\nclick 1\nanswer no MEDIASVC.CFG or KSTOP.NCF has been "
                              "changed\nclose\nanswer yes\n");
    EXPECT_EQ(0, no.status) << no.errors;
    EXPECT_EQ(editedAgain, Now());

    const ProgramRun forced = Restore({"/F"});
    EXPECT_EQ(0, forced.status) << forced.output << forced.errors;
    EXPECT_EQ(edited, Now());
    // The restore's generation holds the edit it replaced: naming it brings the edit back.
    EXPECT_EQ(editedAgain.first, Sys(std::string(history) + "\\G00002.CFG"));
    const ProgramRun back = Restore({"2"});
    EXPECT_EQ(0, back.status) << back.output << back.errors;
    EXPECT_EQ(editedAgain, Now());
    EXPECT_NE(configured, Now());
}

// A Config that failed leaves no generation and changes nothing, so a restore after it puts
// back the state before the Config that succeeded: both files of the same run.
TEST_F(GenerationProgramTest, AFailedConfigDoesNotMixTwoRuns) {
    const std::vector<State> states = Configs(1);
    const std::string kept = History();
    // The driver module on the disk cannot be read: the toolkit ends the program.
    const std::string module = Disk() + "/AUTOLDR5.NLM";
    std::filesystem::remove(module);
    std::filesystem::create_directory(module);
    const ProgramRun failed = Run(config);
    EXPECT_FALSE(Has(failed.transcript, "message 0x40 Changer Setup Succeeded"));
    EXPECT_EQ(states[1], Now());
    EXPECT_EQ(kept, History());
    const ProgramRun run = Restore();
    EXPECT_EQ(0, run.status) << run.output << run.errors;
    EXPECT_EQ(states[0], Now());
}

// The same job twice, then one restore: the state before the job.
TEST_F(GenerationProgramTest, TheSameJobTwiceThenOneRestore) {
    const State before = Now();
    Configs(1);
    const std::string kept = History();
    // The same response file again: the server has that configuration already.
    const ProgramRun again =
        test_support::RunSetupUnattended(net.Write(), Disk(), {"/R", "JOB.INI"});
    EXPECT_EQ(0, again.status) << again.output << again.errors;
    EXPECT_EQ(kept, History()) << "a Config that changes nothing makes no generation";
    const ProgramRun run = Restore();
    EXPECT_EQ(0, run.status) << run.output << run.errors;
    EXPECT_EQ(before, Now());
}

// /U SERVER /P prints the restore's preview and writes nothing.
TEST_F(GenerationProgramTest, APreviewOfARestoreWritesNothing) {
    const std::vector<State> states = Configs(1);
    const std::string kept = History();
    const ProgramRun run = Restore({"/P"});
    EXPECT_EQ(0, run.status) << run.output << run.errors;
    EXPECT_TRUE(Has(run.transcript, "SALES: preview: +++ SALES/SYS:\\KEELVANE\\NLM\\mediasvc.cfg "
                                    "(after restore)"))
        << run.output;
    EXPECT_EQ("SALES: previewed, nothing written", run.transcript.back());
    EXPECT_EQ(states[1], Now());
    EXPECT_EQ(kept, History());
    // /F where nothing was changed by hand goes on as without it.
    EXPECT_EQ(0, Restore({"/F"}).status);
    EXPECT_EQ(states[0], Now());
}

TEST_F(GenerationProgramTest, TheCommandLineOfARestore) {
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"/F"}, "/F lets a restore replace files"},
        {{"/P"}, "/P previews a response file or a restore"},
        {{"/U", "SALES", "123456"}, "no generation has the number 123456"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = test_support::RunSetupUnattended(net.Write(), Disk(), c.arguments);
        EXPECT_EQ(2, run.status) << run.output << run.errors;
        EXPECT_NE(std::string::npos, run.errors.find(c.error)) << run.errors;
    }
}

// First-state backups an earlier version of the program left become generation 0: /U SERVER 0
// puts them back, though the first generation found other files.
TEST_F(GenerationProgramTest, FirstStateBackupsFoundBecomeGenerationZero) {
    const std::string oldConfig =
        std::string("; the first state\r\n") + test_support::installedConfiguration;
    const std::string oldScript = "unload mediasvc\r\n";
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", "KEELVANE\\NLM\\mediasvc.hs0"),
                                oldConfig);
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", "SYSTEM\\kstop.hs0"), oldScript);
    const std::vector<State> states = Configs(1);
    const ProgramRun first = Restore({"0"});
    EXPECT_EQ(0, first.status) << first.output << first.errors;
    EXPECT_EQ(State(oldConfig, oldScript), Now());
    // And a plain restore of the Config still knows the state before it.
    const ProgramRun undone = Restore({"2"});
    EXPECT_EQ(0, undone.status) << undone.output << undone.errors;
    EXPECT_EQ(states[1], Now());
    EXPECT_EQ(oldConfig, Sys("KEELVANE\\NLM\\mediasvc.hs0"));
}

// A restore killed at each of its writes, one run each: the next restore puts the cut-off one
// right and then restores, so the server ends in the state before the Config, and the
// generations still say that nothing is left to restore.
TEST_F(GenerationProgramTest, ARestoreKilledAtEveryWriteEndsWhole) {
    // Each step starts from the same server: a copy of its folder as the world built it.
    namespace fs = std::filesystem;
    const fs::path server = net.ServerFolder("SALES");
    const fs::path pristine = net.Root() + "/pristine";
    fs::copy(server, pristine, fs::copy_options::recursive);
    bool finished = false;
    int kills = 0;
    for (int step = 1; step < 100 && !finished; ++step) {
        SCOPED_TRACE("killed at write " + std::to_string(step));
        fs::remove_all(server);
        fs::copy(pristine, server, fs::copy_options::recursive);
        const std::vector<State> states = Configs(1);
        ::setenv("SETUP_KILL_AT_WRITE", std::to_string(step).c_str(), 1);
        const ProgramRun killed = Restore();
        ::unsetenv("SETUP_KILL_AT_WRITE");
        finished = killed.status == 0;
        if (!finished) {
            ++kills;
            EXPECT_EQ(-1, killed.status) << killed.output << killed.errors;
            const ProgramRun again = Restore();
            EXPECT_EQ(0, again.status) << again.output << again.errors;
        }
        EXPECT_EQ(states[0], Now());
        // The modules the Config added went with it.
        EXPECT_FALSE(Sys(std::string(test_support::nlmFolder) + "\\AUTOLDR5.NLM"));
        const ProgramRun none = Restore();
        EXPECT_EQ(4, none.status) << none.output;
        EXPECT_TRUE(Has(none.transcript, "SALES: 1153 There is nothing to restore")) << none.output;
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(kills, 5);
}

// A record that is not one this program wrote refuses every restore with its own message, and
// changes nothing; Config still runs and numbers its generation after it.
TEST_F(GenerationProgramTest, ARecordThatCannotBeReadRefusesTheRestore) {
    const std::vector<State> states = Configs(1);
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", std::string(history) + "\\G00001.GEN"),
                                "[Generation]\r\nNumber=1\r\nKind=Config\r\n");
    const ProgramRun run = Restore();
    EXPECT_EQ(4, run.status) << run.output;
    EXPECT_TRUE(Has(run.transcript, "SALES: 1155 The record of earlier configurations on this "
                                    "server cannot be read"))
        << run.output;
    EXPECT_EQ(states[1], Now());
    Configs(1, 1);
    EXPECT_TRUE(Sys(std::string(history) + "\\G00002.GEN"));
}

bool HasPart(const Strings& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

// Every restore names the generation it goes back before: its preview, its question, its
// outcome and its JSON; a number not kept is refused with the numbers that are.
TEST_F(GenerationProgramTest, ARestoreNamesTheGenerationItGoesBackBefore) {
    Configs(2);
    const std::string second = "generation 2, a Config of ";
    const ProgramRun preview = Restore({"/P"});
    EXPECT_EQ(0, preview.status) << preview.output << preview.errors;
    EXPECT_TRUE(Has(preview.transcript,
                    "SALES: preview: Restoring puts the server back as it was before " + second))
        << preview.output;
    const ProgramRun json = Restore({"1", "/P", "--json"});
    EXPECT_EQ(0, json.status) << json.output << json.errors;
    EXPECT_NE(std::string::npos,
              json.output.find("\"generation\":{\"number\":1,\"kind\":\"Config\","
                               "\"time\":\""))
        << json.output;
    const ProgramRun unknown = Restore({"9"});
    EXPECT_EQ(exit_status::noneDone, unknown.status) << unknown.output;
    EXPECT_TRUE(HasPart(unknown.transcript, "the generations kept are 0, 1, 2.")) << unknown.output;

    test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::configFile), handEdit);
    const ProgramRun asked = Restore();
    EXPECT_EQ(exit_status::noneDone, asked.status) << asked.output;
    EXPECT_TRUE(HasPart(asked.transcript, "The restore to before " + second)) << asked.output;
    const ProgramRun done = Restore({"/F"});
    EXPECT_EQ(0, done.status) << done.output << done.errors;
    EXPECT_TRUE(HasPart(done.transcript, "The server is as it was before " + second))
        << done.output;
    // The restore is generation 3; naming it says so.
    const ProgramRun back = Restore({"3", "/P"});
    EXPECT_TRUE(HasPart(back.transcript, "before generation 3, a restore of ")) << back.output;
    const ProgramRun first = Restore({"0", "/P"});
    EXPECT_TRUE(HasPart(first.transcript, "before generation 0, the first state, found "))
        << first.output;
    // The dialog's restore says it in its outcome too.
    const ProgramRun dialog =
        Run("sysmenu p\nclick 1\nanswer ok Previous configuration restored\nclose\nanswer yes\n");
    EXPECT_EQ(0, dialog.status) << dialog.errors;
    EXPECT_TRUE(HasPart(dialog.transcript, "as it was before generation 1, a Config of "))
        << dialog.transcript.size();
}

// The change made since the program last wrote a file is shown on its own, before the restore's
// diff and the question 1152, whether a Config or a restore wrote it last; a store that does not
// keep what its Config wrote shows the restore as before and still asks.
TEST_F(GenerationProgramTest, AHandEditIsShownOnItsOwnBeforeTheQuestion) {
    Configs(2);
    const std::string written = *Sys(test_support::configFile);
    EXPECT_EQ(written, Sys(std::string(history) + "\\G00002.CFW"));
    EXPECT_EQ(Sys(test_support::stopScriptFile), Sys(std::string(history) + "\\G00002.NCW"));
    const std::string configName = "SALES/SYS:\\KEELVANE\\NLM\\mediasvc.cfg";
    const std::string heading =
        "SALES: preview: Changed on the server since this program last wrote it";
    auto at = [](const Strings& lines, const std::string& start) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.rfind(start, 0) == 0; }) -
               lines.begin();
    };
    auto expectShownAlone = [&](const std::string& why) {
        const ProgramRun preview = Restore({"/P"});
        EXPECT_EQ(0, preview.status) << why << preview.output << preview.errors;
        const Strings& lines = preview.transcript;
        const auto shown = at(lines, heading);
        EXPECT_LT(shown, at(lines, "SALES: preview: --- " + configName +
                                       " (as this program last wrote it)"))
            << why << preview.output;
        EXPECT_LT(at(lines, "SALES: preview: +++ " + configName + " (now)"),
                  at(lines, "SALES: preview: +; edited by hand"))
            << why << preview.output;
        EXPECT_LT(at(lines, "SALES: preview: +; edited by hand"),
                  at(lines, "SALES: preview: +++ " + configName + " (after restore)"))
            << why << preview.output;
        // Only the file edited.
        EXPECT_FALSE(HasPart(lines, "kstop.ncf (as this program last wrote it)")) << why;
        const ProgramRun asked = Restore();
        EXPECT_EQ(exit_status::noneDone, asked.status) << why << asked.output;
        EXPECT_LT(at(asked.transcript, heading), at(asked.transcript, "SALES: 1152 "))
            << why << asked.output;
        EXPECT_LT(at(asked.transcript, "SALES: 1152 "), asked.transcript.size()) << why;
    };
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::configFile),
                                "; edited by hand\r\n" + written);
    expectShownAlone("a Config wrote it last");
    // A restore over the edit, then another edit: the restore is what the program wrote last.
    ASSERT_EQ(0, Restore({"/F"}).status);
    const std::string restored = *Sys(test_support::configFile);
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::configFile),
                                "; edited by hand\r\n" + restored);
    expectShownAlone("a restore wrote it last");

    // A store kept before Configs kept what they wrote: the restore as before, and the question.
    Configs(1, 1);
    const std::string third = *Sys(test_support::configFile);
    std::filesystem::remove(net.HostPath("SALES", "SYS", std::string(history) + "\\G00004.CFW"));
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::configFile),
                                "; edited by hand\r\n" + third);
    const ProgramRun old = Restore({"/P"});
    EXPECT_EQ(0, old.status) << old.output << old.errors;
    EXPECT_FALSE(HasPart(old.transcript, "since this program last wrote it")) << old.output;
    EXPECT_TRUE(Has(old.transcript, "SALES: preview: +++ " + configName + " (after restore)"))
        << old.output;
    const ProgramRun oldAsked = Restore();
    EXPECT_EQ(exit_status::noneDone, oldAsked.status) << oldAsked.output;
    EXPECT_TRUE(Has(oldAsked.transcript, "SALES: 1152 ")) << oldAsked.output;
    EXPECT_EQ(0, Restore({"/F"}).status);
    EXPECT_EQ("; edited by hand\r\n" + restored, Sys(test_support::configFile));
}

// A damaged record refuses only the restores that need it, naming it; a Config that finds one
// says so once, and a damaged kept file is named too.
TEST_F(GenerationProgramTest, ADamagedRecordBlocksOnlyTheRestoresThatNeedIt) {
    const std::vector<State> states = Configs(3);
    const std::string record = std::string(history) + "\\G00002.GEN";
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", record), "[Generation]\r\n");
    const ProgramRun third = Restore({"3"});
    EXPECT_EQ(0, third.status) << third.output << third.errors;
    EXPECT_EQ(states[2], Now());
    // The plain restore's search passes generation 2.
    const ProgramRun plain = Restore();
    EXPECT_EQ(exit_status::noneDone, plain.status) << plain.output;
    EXPECT_TRUE(HasPart(plain.transcript, "1155 The record of earlier configurations"))
        << plain.output;
    EXPECT_TRUE(HasPart(plain.transcript, "HISTORY\\G00002.GEN is not a record")) << plain.output;
    EXPECT_EQ(states[2], Now());
    const ProgramRun named = Restore({"2"});
    EXPECT_EQ(exit_status::noneDone, named.status) << named.output;
    EXPECT_TRUE(HasPart(named.transcript, "HISTORY\\G00002.GEN is not a record")) << named.output;
    const ProgramRun first = Restore({"1"});
    EXPECT_EQ(0, first.status) << first.output << first.errors;
    EXPECT_EQ(states[0], Now());

    // A Config says so, in one message.
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", std::string(history) + "\\G00001.GEN"),
                                "not a record");
    test_support::WriteHostFile(
        Disk() + "/JOB.INI",
        "[Setup]\r\nServers=SALES\r\nClear=Yes\r\n[Changer1]\r\nType=Exabyte 60i\r\nScsiId=3\r\n"
        "Cleaning=Yes\r\nDrives=1\r\nDrive1ScsiId=4\r\nDrive1Group=CHGA\r\n[Answers]\r\n"
        "Confirm=Yes\r\n");
    const ProgramRun warned =
        test_support::RunSetupUnattended(net.Write(), Disk(), {"/R", "JOB.INI"});
    EXPECT_EQ(0, warned.status) << warned.output << warned.errors;
    const Strings lines = Lines(warned.output);
    EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(),
                               [](const std::string& line) {
                                   return line.find("1159 A record of earlier configurations") !=
                                          std::string::npos;
                               }))
        << warned.output;
    EXPECT_TRUE(HasPart(lines, "HISTORY\\G00001.GEN, ")) << warned.output;
    EXPECT_TRUE(HasPart(lines, "HISTORY\\G00002.GEN !")) << warned.output;

    // A damaged kept file is named.
    const std::string kept = std::string(history) + "\\G00005.CFG";
    ASSERT_TRUE(Sys(kept)) << History();
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", kept), "; emptied\r\n");
    const ProgramRun damaged = Restore({"5"});
    EXPECT_EQ(exit_status::noneDone, damaged.status) << damaged.output;
    EXPECT_TRUE(
        HasPart(damaged.transcript, "HISTORY\\G00005.CFG is not the file this program saved"))
        << damaged.output;
}

// Once the restores have undone every Config kept, and older ones were removed, the plain
// restore says so and how to reach the first state; only there is there nothing to restore.
TEST_F(GenerationProgramTest, AfterPruningTheRestoreSaysHowToReachTheFirstState) {
    const std::vector<State> states = Configs(13);
    for (int back = 12; back >= 3; --back) {
        const ProgramRun run = Restore();
        ASSERT_EQ(0, run.status) << run.output << run.errors;
        EXPECT_EQ(states[static_cast<size_t>(back)], Now());
    }
    const std::string kept = History();
    const ProgramRun removed = Restore();
    EXPECT_EQ(exit_status::noneDone, removed.status) << removed.output;
    EXPECT_TRUE(
        Has(removed.transcript, "SALES: 1158 There is nothing more to restore step by step"))
        << removed.output;
    EXPECT_TRUE(HasPart(removed.transcript, "setup /U SALES 0 puts the server back"))
        << removed.output;
    EXPECT_FALSE(HasPart(removed.transcript, "1153")) << removed.output;
    EXPECT_EQ(states[3], Now());
    EXPECT_EQ(kept, History());
    const ProgramRun first = Restore({"0"});
    EXPECT_EQ(0, first.status) << first.output << first.errors;
    EXPECT_EQ(states[0], Now());
    const ProgramRun none = Restore();
    EXPECT_EQ(exit_status::noneDone, none.status) << none.output;
    EXPECT_TRUE(Has(none.transcript, "SALES: 1153 There is nothing to restore")) << none.output;
}

// A generation holds the modules its Config replaced: a restore puts each back from its copy,
// in the same transaction as the files, and its own generation keeps the one it replaces.
class ModuleGenerationTest : public GenerationProgramTest {
protected:
    std::optional<std::string> Module() const {
        return Sys(std::string(test_support::nlmFolder) + "\\AUTOLDR5.NLM");
    }
    // A Config with a newer driver on the disk.
    void NewDriver(const std::string& bytes) {
        test_support::WriteHostFile(Disk() + "/AUTOLDR5.NLM", bytes);
        Configs(1, 1);
    }
};

TEST_F(ModuleGenerationTest, ARestorePutsBackTheModuleItsConfigReplaced) {
    Configs(1);
    const std::optional<std::string> first = Module();
    ASSERT_TRUE(first);
    NewDriver("a newer driver");
    ASSERT_EQ("a newer driver", Module());
    EXPECT_EQ(first, Sys(std::string(history) + "\\G00002.M01")) << History();
    const ProgramRun preview = Restore({"/P"});
    EXPECT_TRUE(HasPart(preview.transcript, "AUTOLDR5.NLM")) << preview.output;
    const ProgramRun run = Restore();
    EXPECT_EQ(0, run.status) << run.output << run.errors;
    EXPECT_EQ(first, Module());
    // Undoing the restore brings the newer driver back, from the restore's own copy.
    const ProgramRun undone = Restore({"3"});
    EXPECT_EQ(0, undone.status) << undone.output << undone.errors;
    EXPECT_EQ("a newer driver", Module());
    // A damaged copy is named, and nothing changes.
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", std::string(history) + "\\G00002.M01"),
                                "damaged");
    const State before = Now();
    const ProgramRun damaged = Restore({"2"});
    EXPECT_EQ(exit_status::noneDone, damaged.status) << damaged.output;
    EXPECT_TRUE(
        HasPart(damaged.transcript, "HISTORY\\G00002.M01 is not the file this program saved"))
        << damaged.output;
    EXPECT_EQ("a newer driver", Module());
    EXPECT_EQ(before, Now());
}

// The restore of a module and both files killed at each of its writes: the next restore puts
// the cut-off one right, and the server ends whole in the state before the Config.
TEST_F(ModuleGenerationTest, ARestoreOfAModuleKilledAtEveryWriteEndsWhole) {
    namespace fs = std::filesystem;
    const fs::path server = net.ServerFolder("SALES");
    const fs::path pristine = net.Root() + "/pristine";
    const std::string disk = Disk() + "/AUTOLDR5.NLM";
    const std::string driver = *test_support::ReadHostFile(disk);
    fs::copy(server, pristine, fs::copy_options::recursive);
    bool finished = false;
    int kills = 0;
    for (int step = 1; step < 100 && !finished; ++step) {
        SCOPED_TRACE("killed at write " + std::to_string(step));
        fs::remove_all(server);
        fs::copy(pristine, server, fs::copy_options::recursive);
        test_support::WriteHostFile(disk, driver);
        const std::vector<State> states = Configs(1);
        const std::optional<std::string> first = Module();
        NewDriver("a newer driver");
        ::setenv("SETUP_KILL_AT_WRITE", std::to_string(step).c_str(), 1);
        const ProgramRun killed = Restore();
        ::unsetenv("SETUP_KILL_AT_WRITE");
        finished = killed.status == 0;
        if (!finished) {
            ++kills;
            EXPECT_EQ(-1, killed.status) << killed.output << killed.errors;
            const ProgramRun again = Restore();
            EXPECT_EQ(0, again.status) << again.output << again.errors;
        }
        EXPECT_EQ(states[1], Now());
        EXPECT_EQ(first, Module());
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(kills, 5);
}

// The modules a Config added go with it; undoing that restore brings them back.
TEST_F(ModuleGenerationTest, ARestoreRemovesTheModulesItsConfigAdded) {
    ASSERT_FALSE(Module());
    Configs(1);
    const std::optional<std::string> added = Module();
    ASSERT_TRUE(added);
    const ProgramRun run = Restore();
    EXPECT_EQ(0, run.status) << run.output << run.errors;
    EXPECT_FALSE(Module());
    EXPECT_EQ("mediasvc.cfg mediasvc.hs0 mediasvc.hsi",
              net.Listing("SALES", "SYS", test_support::nlmFolder));
    const ProgramRun undone = Restore({"2"});
    EXPECT_EQ(0, undone.status) << undone.output << undone.errors;
    EXPECT_EQ(added, Module());
}

// A state without a stop script (removed by hand before a restore) can be returned to: the
// restore that undoes that restore takes the script away again.
TEST_F(GenerationProgramTest, ARestoreReturnsToAStateWithoutAStopScript) {
    const std::vector<State> states = Configs(1);
    std::filesystem::remove(net.HostPath("SALES", "SYS", test_support::stopScriptFile));
    const State withoutScript = Now();
    ASSERT_FALSE(withoutScript.second);
    const ProgramRun restored = Restore({"/F"});
    EXPECT_EQ(0, restored.status) << restored.output << restored.errors;
    EXPECT_EQ(states[0], Now());
    const ProgramRun back = Restore({"2"});
    EXPECT_EQ(0, back.status) << back.output << back.errors;
    EXPECT_EQ(withoutScript, Now());
}
