// Two workstations on one server: the program and its stand-in backup server on this machine and
// on another one (pid, host-name and mount namespaces of their own, a machine id of their own),
// sharing the server's folder. Neither the backup server's semaphore nor the configuration lock
// may be taken for dead because its holder is not in this machine's process table; a holder
// elsewhere that renews keeps holding, and one killed stops holding once its lease has run out.
#include "tests/setup/install/install_fixture.h"
#include "tests/support/other_machine.h"
#include "tests/support/program_run.h"
#include "tests/support/semaphore_holder.h"

#include "platform/netware/semaphore_holder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <thread>

namespace {

using test_support::NetworkFixture;
using test_support::OtherMachine;
using test_support::ProgramRun;
using test_support::SemaphoreHolder;

constexpr int lease = 2; // seconds: short, so that the cases stay quick

const char* const confirm = "click 1025\nclick 1\nanswer yes Are you sure\n";
const char* const succeeded = "answer ok Changer Setup Succeeded\n";
// The notice while the server loads, the refusal of Config, and the way out.
const char* const refusedWhileActive =
    "answer ok Cannot install\nclick 1025\nanswer ok Cannot install\nclose\nanswer yes\n";
const char* const refusedWhileLocked = "click 1025\nclick 1\nanswer yes Are you sure\n"
                                       "answer ok Another program is configuring\nclose\n"
                                       "answer yes\n";

enum class Where { Here, There };

class TwoWorkstations : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string reason = OtherMachine::Unavailable(); !reason.empty())
            GTEST_SKIP() << reason;
        test_support::InstallWorld().Build(net);
        net.SemaphoreLease(lease);
        netCfg = net.Write();
    }

    ProgramRun Run(Where where, const std::string& script,
                   const std::vector<std::string>& environment = {}) const {
        const std::string program = test_support::ProgramFolder() + "/setup";
        return test_support::RunSetup(netCfg, script, net.Root() + "/disk", {},
                                      where == Where::There ? there.Wrap(program) : program, 60,
                                      environment);
    }
    std::vector<std::string> Launcher(Where where) const {
        return where == Where::There ? there.Command({}) : std::vector<std::string>{};
    }
    std::string Config() const {
        return net.ReadFile("SALES", "SYS", test_support::configFile).value_or("");
    }
    static bool Shows(const ProgramRun& run, const std::string& start) {
        for (const std::string& line : run.transcript)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }
    static void Wait(int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }

    NetworkFixture net;
    OtherMachine there{"ws2"};
    std::string netCfg;
};

Where Other(Where where) {
    return where == Where::Here ? Where::There : Where::Here;
}

std::string HostOf(Where where) {
    return where == Where::There ? "ws2" : netware::ThisHolder().host;
}

} // namespace

// The backup server runs on one workstation: Config on the other is refused, both ways round,
// and still after twice the lease, since the holder renews. Killed, it holds no more once its
// lease has run out, and Config runs.
TEST_F(TwoWorkstations, TheBackupServerElsewhereStopsConfig) {
    for (Where holderAt : {Where::There, Where::Here}) {
        SCOPED_TRACE(holderAt == Where::There ? "backup server there" : "backup server here");
        const std::string before = Config();
        SemaphoreHolder backupServer(netCfg, "SALES", "K50State", 2, Launcher(holderAt), lease);
        ASSERT_TRUE(backupServer.Holding()) << backupServer.Output();
        const Where config = Other(holderAt);
        ProgramRun refused = Run(config, refusedWhileActive);
        EXPECT_TRUE(Shows(refused, "message 0x10 Cannot install changer option while Keelvane is "
                                   "activated"))
            << testing::PrintToString(refused.transcript) << refused.errors;
        Wait(2 * lease + 1);
        refused = Run(config, refusedWhileActive);
        EXPECT_TRUE(Shows(refused, "message 0x10 Cannot install changer option"))
            << "a renewing holder was dropped: " << testing::PrintToString(refused.transcript);
        EXPECT_EQ(before, Config());

        // Killed: within its lease a holder elsewhere still counts, since nothing there says
        // it is gone; after it, it no longer does.
        backupServer.Kill();
        refused = Run(config, refusedWhileActive);
        EXPECT_TRUE(Shows(refused, "message 0x10 Cannot install changer option"))
            << testing::PrintToString(refused.transcript);
        Wait(lease + 1);
        ProgramRun run = Run(config, std::string(confirm) + succeeded);
        EXPECT_EQ("dialog 1001 end 1", run.transcript.back())
            << testing::PrintToString(run.transcript) << run.errors;
        net.Server("SALES").Volume("SYS").File(test_support::configFile, before);
    }
}

// Another workstation holds the configuration lock: Config is refused, with the holder's
// workstation named, both ways round and after twice the lease; killed, the lock goes once its
// lease has run out.
TEST_F(TwoWorkstations, TheLockHeldElsewhereStopsConfig) {
    for (Where holderAt : {Where::There, Where::Here}) {
        SCOPED_TRACE(holderAt == Where::There ? "lock held there" : "lock held here");
        const std::string before = Config();
        SemaphoreHolder other(netCfg, "SALES", "KVSetup.Config", 0, Launcher(holderAt), lease);
        ASSERT_TRUE(other.Holding()) << other.Output();
        const Where config = Other(holderAt);
        const std::string named = "message 0x10 Another program is configuring this server "
                                  "!\\nThe workstation " +
                                  HostOf(holderAt) + " (process ";
        for (int round = 0; round < 2; ++round) {
            ProgramRun refused = Run(config, refusedWhileLocked);
            EXPECT_TRUE(Shows(refused, named))
                << named << testing::PrintToString(refused.transcript) << refused.errors;
            EXPECT_EQ(before, Config());
            Wait(round == 0 ? 2 * lease + 1 : 0);
        }
        other.Kill();
        Wait(lease + 1);
        ProgramRun run = Run(config, std::string(confirm) + succeeded);
        EXPECT_EQ("dialog 1001 end 1", run.transcript.back())
            << testing::PrintToString(run.transcript) << run.errors;
        net.Server("SALES").Volume("SYS").File(test_support::configFile, before);
    }
}

// A Config in progress on the other workstation, held half-way at its first write: Config here
// is refused, and still after twice the lease (the program renews its lock while it runs); when
// the other one finishes, Config here runs. Killed half-way instead, its lock goes with its
// lease.
TEST_F(TwoWorkstations, AConfigInProgressElsewhereHoldsTheServer) {
    const std::string pause = net.Root() + "/go-on";
    std::atomic<int> started{0};
    auto inProgress = [&] {
        started = 0;
        return std::async(std::launch::async, [&] {
            return test_support::RunSetup(netCfg, std::string(confirm) + succeeded,
                                          net.Root() + "/disk", {},
                                          there.Wrap(test_support::ProgramFolder() + "/setup"), 60,
                                          {"SETUP_PAUSE_AT_WRITE=1:" + pause}, &started);
        });
    };
    auto waitUntilPaused = [&] {
        for (int i = 0; i < 500 && !std::filesystem::exists(pause + ".waiting"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::filesystem::exists(pause + ".waiting");
    };
    // Each Config below starts from this configuration, so that each has its work: one that
    // would change nothing writes nothing and takes no lock.
    const std::string before = Config();
    std::future<ProgramRun> elsewhere = inProgress();
    ASSERT_TRUE(waitUntilPaused());
    const std::string named = "message 0x10 Another program is configuring this server "
                              "!\\nThe workstation ws2 (process ";
    ProgramRun refused = Run(Where::Here, refusedWhileLocked);
    EXPECT_TRUE(Shows(refused, named)) << testing::PrintToString(refused.transcript);
    Wait(2 * lease + 1);
    refused = Run(Where::Here, refusedWhileLocked);
    EXPECT_TRUE(Shows(refused, named))
        << "a running Config's lock was dropped: " << testing::PrintToString(refused.transcript);
    test_support::WriteHostFile(pause, "");
    ProgramRun done = elsewhere.get();
    EXPECT_EQ("dialog 1001 end 1", done.transcript.back())
        << testing::PrintToString(done.transcript) << done.errors;
    net.Server("SALES").Volume("SYS").File(test_support::configFile, before);
    ProgramRun run = Run(Where::Here, std::string(confirm) + succeeded);
    EXPECT_EQ("dialog 1001 end 1", run.transcript.back()) << testing::PrintToString(run.transcript);
    net.Server("SALES").Volume("SYS").File(test_support::configFile, before);

    // Killed half-way (its whole pid namespace goes with the launcher's end).
    std::filesystem::remove(pause);
    std::filesystem::remove(pause + ".waiting");
    elsewhere = inProgress();
    ASSERT_TRUE(waitUntilPaused());
    ASSERT_GT(started.load(), 0);
    ::kill(started.load(), SIGKILL); // unshare; its namespace's processes go with it
    elsewhere.get();
    refused = Run(Where::Here, refusedWhileLocked);
    EXPECT_TRUE(Shows(refused, named)) << testing::PrintToString(refused.transcript);
    Wait(lease + 1);
    run = Run(Where::Here, std::string(confirm) + succeeded);
    EXPECT_EQ("dialog 1001 end 1", run.transcript.back()) << testing::PrintToString(run.transcript);
}
