// SIGINT and SIGTERM at random moments of /R over many servers: the run finishes the server it is
// on, begins no other, prints the outcome of every server, and ends with the status of the
// signal (128 + its number). Every server is wholly configured or untouched, as its line says.
#include "tests/setup/install/install_fixture.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <random>
#include <thread>

namespace {

using test_support::NetworkFixture;
using test_support::ProgramRun;

constexpr int serverCount = 24;

const char* const job = "[Setup]\r\nServers=*\r\nClear=No\r\n[Answers]\r\nConfirm=Yes\r\n";

std::string Name(int n) {
    return "S" + std::to_string(100 + n);
}

void Build(NetworkFixture& net) {
    std::vector<std::string> servers;
    for (int n = 0; n < serverCount; ++n) {
        servers.push_back(Name(n));
        net.Server(Name(n))
            .Volume("SYS")
            .File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE")
            .File(test_support::configFile, test_support::installedConfiguration)
            .File(test_support::stopScriptFile, test_support::stopScript)
            .Dir("PUBLIC\\DOS");
    }
    net.DefaultServer(servers.front())
        .Attached(servers)
        .Drive('F', servers.front() + "/SYS:\\")
        .Drive('Z', servers.front() + "/SYS:\\PUBLIC")
        .LocalDrive('A', "removable", "disk")
        .CurrentDrive('A');
    const std::string disk = net.Root() + "/disk";
    test_support::WriteHostFile(disk + "/KVSETUP.INF", test_support::setupInf);
    test_support::WriteHostFile(disk + "/AUTOLDR5.NLM", test_support::driverModule);
    test_support::WriteHostFile(disk + "/AUTOLDR5.MSG", test_support::driverMessages);
    test_support::WriteHostFile(disk + "/JOB.INI", job);
}

ProgramRun RunSignalled(NetworkFixture& net, int signal, std::chrono::milliseconds after) {
    std::atomic<int> started{0};
    std::future<ProgramRun> run = std::async(std::launch::async, [&] {
        return test_support::RunSetup(net.Write(), "", net.Root() + "/disk", {"/R", "JOB.INI"}, "",
                                      120, {"UI_SCRIPT", "UI_TRANSCRIPT", "QT_QPA_PLATFORM"},
                                      &started);
    });
    if (signal != 0) {
        // From the first server's driver on: the run is under way, past its start-up (where the
        // default action of the signal still ends the program).
        while (!net.ReadFile(Name(0), "SYS", "KEELVANE\\NLM\\AUTOLDR5.NLM") &&
               run.wait_for(std::chrono::milliseconds(1)) == std::future_status::timeout) {
        }
        if (run.wait_for(after) == std::future_status::timeout)
            ::kill(started.load(), signal);
    }
    return run.get();
}

} // namespace

TEST(StopSignal, RShowsEveryServerAndLeavesEachWhole) {
    // How long a whole run takes here, so that the signals fall inside one.
    NetworkFixture whole;
    Build(whole);
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun full = RunSignalled(whole, 0, {});
    const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    ASSERT_EQ(0, full.status) << full.output << full.errors;
    const std::string configured = *whole.ReadFile(Name(0), "SYS", test_support::configFile);

    std::mt19937 random(20270104);
    int stoppedRounds = 0;
    for (int round = 0; round < 4; ++round) {
        const int signal = round % 2 == 0 ? SIGINT : SIGTERM;
        const auto after =
            std::chrono::milliseconds(static_cast<long>(random() % (length.count() * 8 / 10 + 1)));
        SCOPED_TRACE("signal " + std::to_string(signal) + " after " +
                     std::to_string(after.count()) + " ms");
        NetworkFixture net;
        Build(net);
        const ProgramRun run = RunSignalled(net, signal, after);
        const std::vector<std::string> lines = test_support::Lines(run.output + run.errors);
        int done = 0, notRun = 0;
        for (int n = 0; n < serverCount; ++n) {
            const bool isDone = test_support::HasLineStarting(lines, Name(n) + ": configured");
            const bool isNotRun = test_support::HasLineStarting(lines, Name(n) + ": not run");
            EXPECT_TRUE(isDone != isNotRun) << Name(n) << "\n" << run.output;
            done += isDone;
            notRun += isNotRun;
            EXPECT_EQ(isDone ? configured : test_support::installedConfiguration,
                      net.ReadFile(Name(n), "SYS", test_support::configFile).value_or(""))
                << Name(n);
            EXPECT_FALSE(net.ReadFile(Name(n), "SYS", "KEELVANE\\NLM\\mediasvc.trn")) << Name(n);
            EXPECT_EQ(isDone,
                      net.ReadFile(Name(n), "SYS", "KEELVANE\\NLM\\AUTOLDR5.NLM").has_value())
                << Name(n);
        }
        EXPECT_EQ(serverCount, done + notRun);
        stoppedRounds += notRun > 0;
        // A signal that came once every server was done (the run may even have ended by then)
        // stopped nothing.
        if (notRun > 0 || run.status != 0) {
            EXPECT_EQ(128 + signal, run.status) << run.output << run.errors;
        }
    }
    EXPECT_GT(stoppedRounds, 0) << "no signal came in the middle of a run";
}
