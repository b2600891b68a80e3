// A Config of the built program killed at each of its writes, then the next start of the
// program on the server, before anyone runs Config again: the dialog's question both ways, the
// unattended rule (undo, and a preview that only reports), and a record whose files were edited
// by hand since. Every start leaves the server wholly before or wholly after the run, or says
// that it cannot and changes nothing.
#include "tests/setup/install/install_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/semaphore_holder.h"

#include "setup/model/exit_status.h"

#include "platform/netware/semaphore_holder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <thread>

namespace {

using test_support::InstallWorld;
using test_support::NetworkFixture;
using test_support::ProgramRun;
using Files = std::map<std::string, std::optional<std::string>>;

const char* const confirm = "click 1025\nclick 1\nanswer yes Are you sure\n";
const char* const succeeded = "answer ok Changer Setup Succeeded\n";
const char* const closeDialog = "close\nanswer yes\n";
const char* const recordFile = "KEELVANE\\NLM\\mediasvc.trn";
const char* const job = "[Setup]\r\nServers=SALES\r\nClear=No\r\n[Answers]\r\nConfirm=Yes\r\n";

// What the server loads.
const std::vector<std::string> installed = {test_support::configFile, "KEELVANE\\NLM\\AUTOLDR5.NLM",
                                            "KEELVANE\\NLM\\AUTOLDR5.MSG",
                                            test_support::stopScriptFile};

class RecoveryProgramTest : public ::testing::Test {
protected:
    RecoveryProgramTest() {
        NetworkFixture clean;
        Build(clean);
        before = Installed(clean);
        ProgramRun run = Dialog(clean, std::string(confirm) + succeeded);
        EXPECT_EQ("dialog 1001 end 1", run.transcript.back());
        after = Installed(clean);
    }

    static void Build(NetworkFixture& net) {
        InstallWorld().Build(net);
        net.CurrentDrive('A');
        test_support::WriteHostFile(net.Root() + "/disk/JOB.INI", job);
    }
    static Files Installed(const NetworkFixture& net) {
        Files files;
        for (const std::string& path : installed)
            files[path] = net.ReadFile("SALES", "SYS", path);
        return files;
    }
    static ProgramRun Dialog(NetworkFixture& net, const std::string& script,
                             const std::vector<std::string>& environment = {}) {
        return test_support::RunSetup(net.Write(), script, net.Root() + "/disk", {}, "", 60,
                                      environment);
    }
    static ProgramRun Unattended(NetworkFixture& net, const std::vector<std::string>& arguments) {
        return test_support::RunSetupUnattended(net.Write(), net.Root() + "/disk", arguments);
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& start) {
        for (const std::string& line : lines)
            if (line.find(start) != std::string::npos)
                return true;
        return false;
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        size_t at = 0;
        for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(text.substr(at, end - at));
        return lines;
    }
    // A server killed at the first write after which the run's record is in place and some of
    // what the server loads is new, some not: in the middle of the run.
    void KillHalfWay(NetworkFixture& net) {
        for (int step = 1; step < 100; ++step) {
            NetworkFixture fresh;
            Build(fresh);
            Dialog(fresh, std::string(confirm) + succeeded,
                   {"SETUP_KILL_AT_WRITE=" + std::to_string(step)});
            const Files now = Installed(fresh);
            if (fresh.ReadFile("SALES", "SYS", recordFile) && now != before && now != after) {
                Build(net);
                Dialog(net, std::string(confirm) + succeeded,
                       {"SETUP_KILL_AT_WRITE=" + std::to_string(step)});
                ASSERT_TRUE(net.ReadFile("SALES", "SYS", recordFile));
                return;
            }
        }
        FAIL() << "no write leaves the run half-way";
    }

    Files before, after;
};

} // namespace

// A kill at every write, then a start that only chooses the server and closes: the question
// when a record is there (Yes on odd writes, No on even ones), and the server whole after it.
TEST_F(RecoveryProgramTest, AKillAtEveryWriteThenAStartLeavesTheServerWhole) {
    int asked = 0;
    for (int step = 1; step < 100; ++step) {
        SCOPED_TRACE("killed at write " + std::to_string(step));
        NetworkFixture net;
        Build(net);
        ProgramRun killed = Dialog(net, std::string(confirm) + succeeded,
                                   {"SETUP_KILL_AT_WRITE=" + std::to_string(step)});
        if (killed.status == 0)
            break;
        const bool record = net.ReadFile("SALES", "SYS", recordFile).has_value();
        const bool yes = step % 2 == 1;
        const std::string answer = yes ? "answer yes The last Config on this server was cut off\n"
                                       : "answer no The last Config on this server was cut off\n";
        ProgramRun start = Dialog(
            net, (record ? answer + "answer ok The Config that was cut off\n" : "") + closeDialog);
        ASSERT_EQ(0, start.status) << testing::PrintToString(start.transcript);
        const Files now = Installed(net);
        if (!record) {
            // Killed before the record was in place: nothing the server loads had changed.
            EXPECT_EQ(before, now);
            continue;
        }
        ++asked;
        const bool finished = Has(start.transcript, "is finished");
        EXPECT_TRUE(finished || Has(start.transcript, "is undone")) << start.transcript.back();
        EXPECT_EQ(finished ? after : before, now);
        if (!yes) {
            EXPECT_FALSE(finished);
        }
        EXPECT_FALSE(net.ReadFile("SALES", "SYS", recordFile));
        for (const char* folder : {test_support::nlmFolder, "SYSTEM"})
            EXPECT_EQ(std::string::npos, (" " + net.Listing("SALES", "SYS", folder)).find(" ."))
                << folder;
    }
    EXPECT_GE(asked, 4);
}

// The unattended rule: /R FILE /P reports the record file by file and changes nothing; /R FILE
// undoes the cut-off run, says so, then configures the server.
TEST_F(RecoveryProgramTest, TheUnattendedRuleUndoesAndThePreviewOnlyReports) {
    NetworkFixture net;
    KillHalfWay(net);
    const Files half = Installed(net);
    // The preview of either command tells of the cut-off run and writes nothing.
    for (const std::vector<std::string>& previewed :
         {std::vector<std::string>{"/R", "JOB.INI", "/P"}, {"/U", "SALES", "/P"}}) {
        SCOPED_TRACE(previewed[0]);
        const ProgramRun preview = Unattended(net, previewed);
        const std::vector<std::string> shown = Lines(preview.output + preview.errors);
        if (previewed[0] == "/R") {
            EXPECT_TRUE(
                Has(shown, "SALES: cut-off Config: SALES/SYS:\\KEELVANE\\NLM\\AUTOLDR5.NLM: new"))
                << preview.output << preview.errors;
        }
        EXPECT_TRUE(Has(shown, "setup /R or /U would undo it")) << preview.output;
        EXPECT_EQ(half, Installed(net));
        EXPECT_TRUE(net.ReadFile("SALES", "SYS", recordFile));
    }

    const ProgramRun run = Unattended(net, {"/R", "JOB.INI"});
    EXPECT_EQ(0, run.status) << run.output << run.errors;
    EXPECT_TRUE(Has(Lines(run.output + run.errors), "is undone, as setup /R and /U always do"))
        << run.output;
    EXPECT_TRUE(Has(Lines(run.output + run.errors), "SALES: configured")) << run.output;
    EXPECT_EQ(after, Installed(net));
    EXPECT_FALSE(net.ReadFile("SALES", "SYS", recordFile));
}

// The cut-off run undone before a run is among that run's notices in its JSON object.
TEST_F(RecoveryProgramTest, TheUndoneRunIsANoticeOfTheNextRun) {
    NetworkFixture net;
    KillHalfWay(net);
    const ProgramRun run = Unattended(net, {"/R", "JOB.INI", "--json"});
    EXPECT_EQ(0, run.status) << run.output << run.errors;
    EXPECT_NE(std::string::npos, run.output.find("\"outcome\":\"configured\"")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("\"notices\":[{\"number\":1141,\"text\":\""))
        << run.output;
    EXPECT_EQ(after, Installed(net));
}

// A file of the cut-off run edited by hand since: the start says so and changes nothing, and
// Config refuses, saying so once more, while the record stays.
TEST_F(RecoveryProgramTest, AFileEditedByHandSinceIsReportedAndLeftAlone) {
    NetworkFixture net;
    KillHalfWay(net);
    net.Server("SALES").Volume("SYS").File(test_support::stopScriptFile, "edited by hand\r\n");
    const Files edited = Installed(net);
    const std::string told = "answer ok The last Config on this server was cut off, and its\n";
    // Config puts a cut-off run right before its preview reads the server: it refuses at once.
    ProgramRun start = Dialog(net, told + "click 1025\n" + told + closeDialog);
    EXPECT_EQ(0, start.status) << testing::PrintToString(start.transcript);
    EXPECT_FALSE(Has(start.transcript, "Changer Setup Succeeded"));
    EXPECT_EQ(edited, Installed(net));
    EXPECT_TRUE(net.ReadFile("SALES", "SYS", recordFile));
}

// A record the unattended commands cannot put right is told once in a run: the choice of the
// server says why, and the server is refused in that message without a Config or restore there
// saying it again. Nothing changes.
TEST_F(RecoveryProgramTest, ARecordLeftAloneIsToldOnceInAnUnattendedRun) {
    NetworkFixture net;
    KillHalfWay(net);
    std::optional<test_support::SemaphoreHolder> backupServer;
    const struct {
        const char* name;
        std::function<void()> make;
        std::vector<std::string> told; // each once; the first refuses the server
    } cases[] = {
        {"the backup server running",
         [&] {
             backupServer.emplace(net.Write(), "SALES", "K50State", 2);
             ASSERT_TRUE(backupServer->Holding());
         },
         {"1140", "1024"}},
        {"a file edited by hand since",
         [&] {
             backupServer.reset();
             net.Server("SALES").Volume("SYS").File(test_support::stopScriptFile,
                                                    "edited by hand\r\n");
         },
         {"1134"}},
        {"a record that cannot be read",
         [&] { net.Server("SALES").Volume("SYS").File(recordFile, "not a record\r\n"); },
         {"1135"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const Files made = Installed(net);
        const std::optional<std::string> record = net.ReadFile("SALES", "SYS", recordFile);
        for (const auto& [arguments, outcome] :
             {std::pair{std::vector<std::string>{"/R", "JOB.INI"}, "SALES: refused: message "},
              std::pair{std::vector<std::string>{"/U", "SALES"}, "SALES: stopped: message "}}) {
            SCOPED_TRACE(arguments.front());
            const ProgramRun run = Unattended(net, arguments);
            const std::vector<std::string> lines = Lines(run.output + run.errors);
            EXPECT_EQ(exit_status::noneDone, run.status) << run.output << run.errors;
            for (const std::string& number : c.told)
                EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(),
                                           [&](const std::string& line) {
                                               return line.rfind("SALES: " + number + " ", 0) == 0;
                                           }))
                    << run.errors;
            EXPECT_TRUE(Has(lines, outcome + c.told.front())) << run.errors;
            EXPECT_EQ(made, Installed(net));
            EXPECT_EQ(record, net.ReadFile("SALES", "SYS", recordFile));
        }
    }
}

// The record's removal fails (a disk error) or is lost (a crash right after the last rename):
// every file of the run is new, so the run is finished. The run that could not remove it says
// so and is still configured; any later start takes the record for the finished run it is: the
// preview reports nothing cut off, and /U goes back that one Config only, to the one before.
TEST_F(RecoveryProgramTest, ARecordWhoseRemovalFailedOrWasLostIsOfAFinishedRun) {
    const std::vector<std::string> noWindow = {"UI_SCRIPT", "UI_TRANSCRIPT", "QT_QPA_PLATFORM"};
    const std::string changer = "[Setup]\r\nServers=SALES\r\nClear=Yes\r\n[Changer1]\r\n"
                                "Type=Compaq Turbo DAT AutoLoader\r\nScsiId=2\r\n"
                                "Drive1Group=DAT\r\n[Answers]\r\nConfirm=Yes\r\n";
    const std::string another =
        "[Setup]\r\nServers=SALES\r\nClear=Yes\r\n[Changer1]\r\n"
        "Type=ADIC VLS 12 SLOTS\r\nScsiId=2\r\nDrive1ScsiId=3\r\n"
        "Drive1Group=VLSA\r\nDrive2ScsiId=4\r\nDrive2Group=VLSB\r\n[Answers]\r\nConfirm=Yes\r\n";
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "the removal lost in a crash" : "the removal failed");
        NetworkFixture net;
        Build(net);
        const std::string disk = net.Root() + "/disk";
        test_support::WriteHostFile(disk + "/CHANGER.INI", changer);
        test_support::WriteHostFile(disk + "/ANOTHER.INI", another);
        ASSERT_EQ(0, Unattended(net, {"/R", "CHANGER.INI"}).status);
        const std::optional<std::string> first =
            net.ReadFile("SALES", "SYS", test_support::configFile);
        ASSERT_NE(before.at(test_support::configFile), first);
        // The second Config, the one whose record stays.
        if (lost) {
            const std::string pause = net.Root() + "/go-on";
            std::vector<std::string> environment = noWindow;
            environment.push_back("SETUP_PAUSE_AT_WRITE=remove:mediasvc.trn:" + pause);
            std::atomic<int> started{0};
            std::future<ProgramRun> run = std::async(std::launch::async, [&] {
                return test_support::RunSetup(net.Write(), "", disk, {"/R", "ANOTHER.INI"}, "", 60,
                                              environment, &started);
            });
            for (int i = 0; i < 1000 && !std::filesystem::exists(pause + ".waiting"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(std::filesystem::exists(pause + ".waiting"));
            ::kill(started.load(), SIGKILL);
            run.get();
        } else {
            std::vector<std::string> environment = noWindow;
            for (const std::string& change : test_support::FileFaults("mediasvc.trn", ""))
                environment.push_back(change);
            const ProgramRun run = test_support::RunSetup(
                net.Write(), "", disk, {"/R", "ANOTHER.INI"}, "", 60, environment);
            EXPECT_EQ(0, run.status) << run.output << run.errors;
            EXPECT_TRUE(Has(Lines(run.output + run.errors), "could not be removed")) << run.output;
            EXPECT_TRUE(Has(Lines(run.output + run.errors), "SALES: configured")) << run.output;
            EXPECT_FALSE(Has(Lines(run.output + run.errors), "undone")) << run.output;
        }
        const std::optional<std::string> second =
            net.ReadFile("SALES", "SYS", test_support::configFile);
        ASSERT_NE(first, second);
        ASSERT_TRUE(net.ReadFile("SALES", "SYS", recordFile));

        const ProgramRun preview = Unattended(net, {"/R", "JOB.INI", "/P"});
        EXPECT_FALSE(Has(Lines(preview.output + preview.errors), "cut off")) << preview.output;
        EXPECT_FALSE(Has(Lines(preview.output + preview.errors), "cut-off")) << preview.output;
        EXPECT_EQ(second, net.ReadFile("SALES", "SYS", test_support::configFile));
        const ProgramRun restore = Unattended(net, {"/U", "SALES"});
        EXPECT_EQ(0, restore.status) << restore.output << restore.errors;
        EXPECT_FALSE(Has(Lines(restore.output + restore.errors), "cut off")) << restore.output;
        EXPECT_EQ(first, net.ReadFile("SALES", "SYS", test_support::configFile)) << restore.output;
        EXPECT_FALSE(net.ReadFile("SALES", "SYS", recordFile));
    }
}

// A rename that fails undoes the run at once (1138: the server is as it was); when the undo
// fails too, the run says that the server is not as it was (1144), and the record stays for the
// next start, which undoes it.
TEST_F(RecoveryProgramTest, AFailedRenameUndoesAndAFailedUndoSaysSo) {
    const std::vector<std::string> noWindow = {"UI_SCRIPT", "UI_TRANSCRIPT", "QT_QPA_PLATFORM"};
    for (const bool undoFails : {false, true}) {
        SCOPED_TRACE(undoFails ? "the undo fails too" : "the undo works");
        NetworkFixture net;
        Build(net);
        std::vector<std::string> environment = noWindow;
        for (const std::string& change :
             test_support::FileFaults(undoFails ? "AUTOLDR5.NLM" : "", "mediasvc.cfg"))
            environment.push_back(change);
        const ProgramRun run = test_support::RunSetup(net.Write(), "", net.Root() + "/disk",
                                                      {"/R", "JOB.INI"}, "", 60, environment);
        EXPECT_EQ(exit_status::noneDone, run.status) << run.output << run.errors;
        EXPECT_EQ(!undoFails,
                  Has(Lines(run.output + run.errors), "the server is as it was before this run"))
            << run.output;
        EXPECT_EQ(undoFails,
                  Has(Lines(run.output + run.errors), "putting the old ones back failed too"))
            << run.output;
        EXPECT_EQ(undoFails, Installed(net) != before);
        EXPECT_EQ(undoFails, net.ReadFile("SALES", "SYS", recordFile).has_value());
        const ProgramRun next = Unattended(net, {"/R", "JOB.INI"});
        EXPECT_EQ(0, next.status) << next.output;
        EXPECT_EQ(undoFails, Has(Lines(next.output + next.errors), "is undone")) << next.output;
        EXPECT_EQ(after, Installed(net));
    }
}

// A Config in progress (its record in place, its lock held and renewed) is not cut off: the
// preview and the dialog say which program is configuring the server, and change nothing.
TEST_F(RecoveryProgramTest, ALiveRunIsNamedNotCalledCutOff) {
    NetworkFixture net;
    Build(net);
    const std::string disk = net.Root() + "/disk";
    const std::string pause = net.Root() + "/go-on";
    std::future<ProgramRun> live = std::async(std::launch::async, [&] {
        return test_support::RunSetup(net.Write(), "", disk, {"/R", "JOB.INI"}, "", 60,
                                      {"UI_SCRIPT", "UI_TRANSCRIPT", "QT_QPA_PLATFORM",
                                       "SETUP_PAUSE_AT_WRITE=rename:AUTOLDR5.NLM:" + pause});
    });
    for (int i = 0; i < 1000 && !std::filesystem::exists(pause + ".waiting"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(pause + ".waiting"));
    ASSERT_TRUE(net.ReadFile("SALES", "SYS", recordFile));
    const Files half = Installed(net);

    const ProgramRun preview = Unattended(net, {"/R", "JOB.INI", "/P"});
    EXPECT_TRUE(Has(Lines(preview.output + preview.errors),
                    "Another program is configuring this server now: the "
                    "workstation "))
        << preview.output;
    EXPECT_FALSE(Has(Lines(preview.output + preview.errors), "cut off")) << preview.output;
    EXPECT_FALSE(Has(Lines(preview.output + preview.errors), "cut-off")) << preview.output;
    const ProgramRun dialog =
        Dialog(net, std::string("answer ok Another program is configuring this server now\n") +
                        closeDialog);
    EXPECT_EQ(0, dialog.status) << testing::PrintToString(dialog.transcript) << dialog.errors;
    EXPECT_EQ(half, Installed(net));

    test_support::WriteHostFile(pause, "");
    const ProgramRun done = live.get();
    EXPECT_EQ(0, done.status) << done.output << done.errors;
    EXPECT_EQ(after, Installed(net));
    EXPECT_FALSE(net.ReadFile("SALES", "SYS", recordFile));
}

// /U after a Config cut off half-way: the cut-off run is undone, and that is the restore; the
// Config before it stays.
TEST_F(RecoveryProgramTest, RestoreAfterACutOffRunGoesBackThatRunOnly) {
    NetworkFixture net;
    KillHalfWay(net);
    const ProgramRun restore = Unattended(net, {"/U", "SALES"});
    EXPECT_EQ(0, restore.status) << restore.output << restore.errors;
    EXPECT_TRUE(
        Has(Lines(restore.output + restore.errors), "is undone, as setup /R and /U always do"))
        << restore.output;
    EXPECT_TRUE(
        Has(Lines(restore.output + restore.errors), "SALES: restored: the cut-off Config undone"))
        << restore.output;
    EXPECT_FALSE(Has(Lines(restore.output + restore.errors), "Previous configuration restored"))
        << restore.output;
    EXPECT_EQ(before, Installed(net));
    EXPECT_FALSE(net.ReadFile("SALES", "SYS", recordFile));
}

// What a run cut off before its record leaves (its temporaries, an empty HISTORY) goes at the
// next run that holds the lock, even one that writes nothing, and an undone run's generation files
// without their record go with the undo; the server then holds no file a run did not finish.
TEST_F(RecoveryProgramTest, LeftoversOfCutOffRunsGoUnderTheNextLock) {
    auto expectTidy = [](const NetworkFixture& net) {
        for (const char* folder : {test_support::nlmFolder, "SYSTEM", "KEELVANE\\HISTORY"})
            EXPECT_EQ(std::string::npos, (" " + net.Listing("SALES", "SYS", folder)).find(" .~"))
                << folder << ": " << net.Listing("SALES", "SYS", folder);
        const std::string history = " " + net.Listing("SALES", "SYS", "KEELVANE\\HISTORY") + " ";
        for (const char* kind : {".CFG", ".NCF"})
            for (size_t at = history.find(kind); at != std::string::npos;
                 at = history.find(kind, at + 1))
                EXPECT_NE(std::string::npos, history.find(history.substr(at - 6, 6) + ".GEN"))
                    << history;
    };
    // Killed before its record: nothing names its temporaries.
    NetworkFixture early;
    Build(early);
    Dialog(early, std::string(confirm) + succeeded, {"SETUP_KILL_AT_WRITE=2"});
    ASSERT_FALSE(early.ReadFile("SALES", "SYS", recordFile));
    ASSERT_NE(std::string::npos, (" " + early.Listing("SALES", "SYS", test_support::nlmFolder) +
                                  early.Listing("SALES", "SYS", "KEELVANE\\HISTORY"))
                                     .find(".~"));
    // A restore holds the lock even when it finds nothing to restore.
    const ProgramRun run = Unattended(early, {"/U", "SALES"});
    EXPECT_TRUE(Has(Lines(run.output + run.errors), "There is no previous configuration"))
        << run.output;
    expectTidy(early);
    EXPECT_FALSE(std::filesystem::exists(early.HostPath("SALES", "SYS", "KEELVANE\\HISTORY")))
        << "an empty HISTORY stays";

    // Killed half-way and undone by No.
    NetworkFixture half;
    KillHalfWay(half);
    ProgramRun start = Dialog(half, "answer no The last Config on this server was cut off\n"
                                    "answer ok The Config that was cut off\n" +
                                        std::string(closeDialog));
    EXPECT_TRUE(Has(start.transcript, "is undone")) << testing::PrintToString(start.transcript);
    EXPECT_EQ(before, Installed(half));
    expectTidy(half);
}

// The question names the server, the workstation and the time of the cut-off run, and for a
// restore speaks of the restore: No leaves the configuration it was taking away.
TEST_F(RecoveryProgramTest, TheQuestionNamesTheRunItIsAbout) {
    NetworkFixture config;
    KillHalfWay(config);
    const std::string about = "The last Config on this server was cut off before it finished: "
                              "server SALES, started by the workstation " +
                              netware::ThisHolder().host + " at 20";
    ProgramRun start = Dialog(config, "answer yes " + about +
                                          "\nanswer ok The Config that was "
                                          "cut off is finished\n" +
                                          closeDialog);
    EXPECT_EQ(0, start.status) << testing::PrintToString(start.transcript);
    EXPECT_EQ(after, Installed(config));

    // A restore of that Config, killed half-way.
    for (int step = 1; step < 100; ++step) {
        SCOPED_TRACE("restore killed at write " + std::to_string(step));
        NetworkFixture net;
        Build(net);
        Dialog(net, std::string(confirm) + succeeded);
        const Files configured = Installed(net);
        test_support::RunSetup(net.Write(), "", net.Root() + "/disk", {"/U", "SALES"}, "", 60,
                               {"UI_SCRIPT", "UI_TRANSCRIPT", "QT_QPA_PLATFORM",
                                "SETUP_KILL_AT_WRITE=" + std::to_string(step)});
        const std::optional<std::string> config =
            net.ReadFile("SALES", "SYS", test_support::configFile);
        if (!net.ReadFile("SALES", "SYS", recordFile) ||
            config != configured.at(test_support::configFile))
            continue;
        // The record is there and the configuration is still the Config's: No keeps it.
        start = Dialog(net, "answer no The last restore on this server was cut off before it "
                            "finished: server SALES\nanswer ok The restore that was cut off is "
                            "undone: the server holds the configuration the restore was taking "
                            "away.\n" +
                                std::string(closeDialog));
        EXPECT_EQ(0, start.status) << testing::PrintToString(start.transcript);
        EXPECT_EQ(configured.at(test_support::configFile),
                  net.ReadFile("SALES", "SYS", test_support::configFile));
        EXPECT_FALSE(net.ReadFile("SALES", "SYS", recordFile));
        return;
    }
    FAIL() << "no write leaves the restore half-way";
}
