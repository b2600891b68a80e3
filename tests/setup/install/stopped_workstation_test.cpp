// A workstation stopped in the middle of its commit (SIGSTOP, as a suspended laptop is) for longer
// than its lease, while another workstation takes the server over: that one recovers the cut-off
// run (Yes, No, or /R) and the stopped one is resumed while it does. The stopped program must
// write nothing more once it runs again, and say so; the server must end wholly in one state, and
// each program's last word must be true of it.
#include "tests/setup/install/install_fixture.h"
#include "tests/support/other_machine.h"
#include "tests/support/program_run.h"

#include "setup/model/exit_status.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <map>
#include <thread>

namespace {

using test_support::NetworkFixture;
using test_support::OtherMachine;
using test_support::ProgramRun;
using Files = std::map<std::string, std::optional<std::string>>;

constexpr int lease = 2; // seconds

const char* const recordFile = "KEELVANE\\NLM\\mediasvc.trn";
const char* const job = "[Setup]\r\nServers=SALES\r\nClear=No\r\n[Answers]\r\nConfirm=Yes\r\n";
const std::vector<std::string> installed = {test_support::configFile, "KEELVANE\\NLM\\AUTOLDR5.NLM",
                                            "KEELVANE\\NLM\\AUTOLDR5.MSG",
                                            test_support::stopScriptFile};
const std::vector<std::string> unattended = {"UI_SCRIPT", "UI_TRANSCRIPT", "QT_QPA_PLATFORM"};

// Where the first workstation is stopped: before its record is in place, between the renames of
// its files, before its record's removal.
enum class StopAt { BeforeRecord, BetweenRenames, BeforeRemoval };
// What the second one does: the dialog answering the recovery question Yes or No, or /R.
enum class Action { Yes, No, Unattended };

struct Case {
    StopAt stop;
    Action action;
};

std::string PauseAt(StopAt stop) {
    switch (stop) {
    case StopAt::BeforeRecord:
        return "rename:mediasvc.trn";
    case StopAt::BetweenRenames:
        return "rename:AUTOLDR5.NLM";
    case StopAt::BeforeRemoval:
        break;
    }
    return "remove:mediasvc.trn";
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

bool WaitForFile(const std::string& path, int seconds) {
    for (int i = 0; i < seconds * 50 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::filesystem::exists(path);
}

class StoppedWorkstation : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (const std::string reason = OtherMachine::Unavailable(); !reason.empty())
            GTEST_SKIP() << reason;
        for (NetworkFixture* world : {&net, &finished}) {
            test_support::InstallWorld().Build(*world);
            world->SemaphoreLease(lease);
            world->CurrentDrive('A');
            test_support::WriteHostFile(world->Root() + "/disk/JOB.INI", job);
        }
        netCfg = net.Write();
        before = Installed(net);
        const ProgramRun run = test_support::RunSetupUnattended(
            finished.Write(), finished.Root() + "/disk", {"/R", "JOB.INI"});
        EXPECT_EQ(0, run.status) << run.output << run.errors;
        after = Installed(finished);
        ASSERT_NE(before, after);
    }

    static Files Installed(const NetworkFixture& world) {
        Files files;
        for (const std::string& path : installed)
            files[path] = world.ReadFile("SALES", "SYS", path);
        return files;
    }

    NetworkFixture net, finished;
    OtherMachine there{"ws2"};
    std::string netCfg;
    Files before, after;
};

} // namespace

TEST_P(StoppedWorkstation, WritesNothingMoreAndTheServerEndsWhole) {
    const Case c = GetParam();
    const std::string disk = net.Root() + "/disk";
    const std::string pause1 = net.Root() + "/ws1-go-on";
    const std::string pause2 = net.Root() + "/ws2-go-on";

    // ws1, on this machine: /R, held at the chosen point, then stopped there.
    std::atomic<int> ws1{0};
    std::vector<std::string> environment = unattended;
    environment.push_back("SETUP_PAUSE_AT_WRITE=" + PauseAt(c.stop) + ":" + pause1);
    std::future<ProgramRun> first = std::async(std::launch::async, [&] {
        return test_support::RunSetup(netCfg, "", disk, {"/R", "JOB.INI"}, "", 60, environment,
                                      &ws1);
    });
    ASSERT_TRUE(WaitForFile(pause1 + ".waiting", 20));
    ASSERT_GT(ws1.load(), 0);
    ASSERT_EQ(0, ::kill(ws1.load(), SIGSTOP));
    test_support::WriteHostFile(pause1, ""); // it goes on where it stopped once continued
    std::this_thread::sleep_for(std::chrono::seconds(lease + 2));
    const bool recordThere = net.ReadFile("SALES", "SYS", recordFile).has_value();
    EXPECT_EQ(c.stop != StopAt::BeforeRecord, recordThere);

    // ws2, on another workstation, held in the middle of its own work: the taking over of the
    // record (or its own Config's record), or the removal of a finished run's record.
    const bool question = c.action != Action::Unattended && c.stop == StopAt::BetweenRenames;
    std::string script;
    if (question) {
        script = std::string(c.action == Action::Yes ? "answer yes" : "answer no") +
                 " The last Config on this server was cut off\nanswer ok The Config that was cut "
                 "off\n";
    }
    script += "close\nanswer yes\n";
    const std::string pause2At =
        c.stop == StopAt::BeforeRemoval ? "remove:mediasvc.trn" : "rename:mediasvc.trn";
    std::vector<std::string> environment2 = {"SETUP_PAUSE_AT_WRITE=" + pause2At + ":" + pause2};
    if (c.action == Action::Unattended)
        environment2.insert(environment2.end(), unattended.begin(), unattended.end());
    const std::vector<std::string> arguments = c.action == Action::Unattended
                                                   ? std::vector<std::string>{"/R", "JOB.INI"}
                                                   : std::vector<std::string>{};
    std::future<ProgramRun> second = std::async(std::launch::async, [&] {
        return test_support::RunSetup(
            netCfg, c.action == Action::Unattended ? "" : script, disk, arguments,
            there.Wrap(test_support::ProgramFolder() + "/setup"), 60, environment2);
    });
    // Resumed while ws2 is held, or after it when it has nothing to hold at.
    for (int i = 0; i < 500 && !std::filesystem::exists(pause2 + ".waiting"); ++i) {
        if (second.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready)
            break;
    }
    ASSERT_EQ(0, ::kill(ws1.load(), SIGCONT));
    const ProgramRun resumed = first.get();
    test_support::WriteHostFile(pause2, "");
    const ProgramRun other = second.get();

    // The resumed program wrote nothing more, and says that it lost the lock.
    EXPECT_NE(0, resumed.status) << resumed.output;
    EXPECT_TRUE(Has(test_support::Lines(resumed.output + resumed.errors),
                    "lost the server's configuration lock"))
        << resumed.output << resumed.errors;
    EXPECT_FALSE(Has(test_support::Lines(resumed.output + resumed.errors), "SALES: configured"))
        << resumed.output;

    // The server is wholly one state, the one the second program's words say.
    const Files now = Installed(net);
    EXPECT_FALSE(net.ReadFile("SALES", "SYS", recordFile)) << "the record stays";
    EXPECT_EQ(0, other.status) << testing::PrintToString(other.transcript) << other.output
                               << other.errors;
    const bool finishedRun = c.stop == StopAt::BeforeRemoval;
    switch (c.action) {
    case Action::Yes:
    case Action::No:
        EXPECT_EQ(question ? c.action == Action::Yes : finishedRun, now == after)
            << testing::PrintToString(other.transcript);
        EXPECT_EQ(now == after ? after : before, now);
        if (question)
            EXPECT_TRUE(
                Has(other.transcript, c.action == Action::Yes ? "is finished" : "is undone"))
                << testing::PrintToString(other.transcript);
        else
            EXPECT_FALSE(Has(other.transcript, "cut off"))
                << testing::PrintToString(other.transcript);
        break;
    case Action::Unattended:
        EXPECT_EQ(after, now);
        EXPECT_TRUE(Has(test_support::Lines(other.output + other.errors),
                        finishedRun ? "SALES: unchanged" : "SALES: configured"))
            << other.output;
        EXPECT_EQ(c.stop == StopAt::BetweenRenames,
                  Has(test_support::Lines(other.output + other.errors), "is undone"))
            << other.output;
        break;
    }
}

// Three workstations: ws1 stopped past its lease in the middle of its commit, ws2 taking the
// server over (held while it recovers), ws1 resumed and releasing its lock, which it no longer
// holds: ws2's hold stays, so ws3 is refused with ws2 named, and ws2 then ends its work.
TEST_F(StoppedWorkstation, ALapsedHoldersReleaseLeavesTheNewHolders) {
    const std::string disk = net.Root() + "/disk";
    const std::string pause1 = net.Root() + "/ws1-go-on";
    const std::string pause2 = net.Root() + "/ws2-go-on";
    OtherMachine third{"ws3"};
    std::atomic<int> ws1{0};
    std::vector<std::string> environment = unattended;
    environment.push_back("SETUP_PAUSE_AT_WRITE=rename:AUTOLDR5.NLM:" + pause1);
    std::future<ProgramRun> first = std::async(std::launch::async, [&] {
        return test_support::RunSetup(netCfg, "", disk, {"/R", "JOB.INI"}, "", 60, environment,
                                      &ws1);
    });
    ASSERT_TRUE(WaitForFile(pause1 + ".waiting", 20));
    ASSERT_EQ(0, ::kill(ws1.load(), SIGSTOP));
    test_support::WriteHostFile(pause1, "");
    std::this_thread::sleep_for(std::chrono::seconds(lease + 2));

    std::vector<std::string> environment2 = unattended;
    environment2.push_back("SETUP_PAUSE_AT_WRITE=remove:mediasvc.trn:" + pause2);
    std::future<ProgramRun> second = std::async(std::launch::async, [&] {
        return test_support::RunSetup(netCfg, "", disk, {"/R", "JOB.INI"},
                                      there.Wrap(test_support::ProgramFolder() + "/setup"), 60,
                                      environment2);
    });
    ASSERT_TRUE(WaitForFile(pause2 + ".waiting", 20));
    ASSERT_EQ(0, ::kill(ws1.load(), SIGCONT));
    const ProgramRun resumed = first.get();
    EXPECT_TRUE(Has(test_support::Lines(resumed.output + resumed.errors),
                    "lost the server's configuration lock"))
        << resumed.output;

    const ProgramRun refused = test_support::RunSetup(
        netCfg, "", disk, {"/R", "JOB.INI"}, third.Wrap(test_support::ProgramFolder() + "/setup"),
        60, unattended);
    EXPECT_EQ(exit_status::noneDone, refused.status) << refused.output;
    EXPECT_TRUE(
        Has(test_support::Lines(refused.output + refused.errors), "The workstation ws2 (process "))
        << refused.output << net.ReadSemaphoreFile("SALES").value_or("");

    test_support::WriteHostFile(pause2, "");
    const ProgramRun other = second.get();
    EXPECT_EQ(0, other.status) << other.output << other.errors;
    EXPECT_TRUE(Has(test_support::Lines(other.output + other.errors), "SALES: configured"))
        << other.output;
    EXPECT_EQ(after, Installed(net));
    EXPECT_FALSE(net.ReadFile("SALES", "SYS", recordFile));
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const char* const stops[] = {"BeforeRecord", "BetweenRenames", "BeforeRemoval"};
    const char* const actions[] = {"Yes", "No", "Unattended"};
    return std::string(stops[static_cast<int>(info.param.stop)]) +
           actions[static_cast<int>(info.param.action)];
}

const Case cases[] = {
    {StopAt::BeforeRecord, Action::Yes},          {StopAt::BeforeRecord, Action::Unattended},
    {StopAt::BetweenRenames, Action::Yes},        {StopAt::BetweenRenames, Action::No},
    {StopAt::BetweenRenames, Action::Unattended}, {StopAt::BeforeRemoval, Action::No},
    {StopAt::BeforeRemoval, Action::Unattended},
};

INSTANTIATE_TEST_SUITE_P(EachStepAndAnswer, StoppedWorkstation, ::testing::ValuesIn(cases),
                         CaseName);
