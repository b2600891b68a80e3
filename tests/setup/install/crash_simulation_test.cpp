// Power cuts during a Config run, simulated under the file layer: the host file calls of one
// real run on real files are recorded, every state a crash after any of them could leave on a
// file system that keeps only what was synced is built on the server, and the next start runs
// on each, answering the recovery question both ways. Every state must end with the server
// wholly as before the run or wholly as after it, and the administrator told when it was not.
#include "setup/install/config_run.h"
#include "setup/install/restore_run.h"
#include "setup/install/server_choice.h"
#include "setup/install/source_directory.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "tests/setup/install/install_fixture.h"
#include "tests/setup/install/recording_prompter.h"
#include "tests/support/crash_states.h"
#include "tests/support/program_environment.h"

#include "platform/setupkit/install.h"
#include "platform/win/kernel/file_calls.h"
#include "platform/win/user/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

using test_support::CrashState;
using test_support::CrashStates;
using Files = std::map<std::string, std::string>;

using CountingPrompter = test_support::RecordingPrompter;

class CrashSimulationTest : public ::testing::Test {
protected:
    CrashSimulationTest() {
        test_support::InstallWorld().Build(net);
        net.Start();
        sourceDirectory = "A:\\";
    }
    ~CrashSimulationTest() override {
        setupkit::ResetInstallState();
        sourceDirectory.clear();
    }

    // A start of the program on the server: the server chosen, as the dialog and the
    // unattended run choose it, which puts right whatever a cut-off run left.
    std::vector<uint16_t> Start(int answer) {
        setupkit::SetSymbolValue("STF_SRCDIR", "A:\\");
        SetupState state;
        state.LoadPathPatterns();
        CountingPrompter prompter(answer);
        ChooseServer(state, prompter, "SALES");
        return prompter.messages;
    }

    // Every state a crash during calls could leave, and the next start on each (the recovery
    // question answered both ways): the files the server loads wholly as before or wholly as
    // after, with the backups of after, and the administrator told when the state was not.
    void ExpectEveryCrashStateWhole(CrashStates& crashes, const std::vector<win::FileCall>& calls,
                                    const Files& before, const Files& after,
                                    const std::vector<std::string>& installed,
                                    const std::vector<std::string>& backups) {
        auto at = [](const Files& files, const std::string& path) {
            auto found = files.find(path);
            return found == files.end() ? std::optional<std::string>() : found->second;
        };
        auto same = [&](const Files& a, const Files& b, const std::vector<std::string>& paths) {
            for (const std::string& path : paths)
                if (at(a, path) != at(b, path))
                    return false;
            return true;
        };
        auto whole = [&](const Files& files) {
            return same(files, before, installed) ||
                   (same(files, after, installed) && same(files, after, backups));
        };

        const std::vector<CrashState> states = crashes.Build(calls);
        int failures = 0;
        int runs = 0;
        std::string firstFailures;
        for (const CrashState& state : states) {
            const bool wasWhole = whole(state.files);
            for (int answer : {win::IDYES, win::IDNO}) {
                crashes.Apply(state);
                const std::vector<uint16_t> told = Start(answer);
                const Files now = crashes.Now();
                ++runs;
                const bool asked =
                    std::find(told.begin(), told.end(), string_id::recoveryQuestion) != told.end();
                const bool ok = whole(now) && (wasWhole || !told.empty());
                if (!ok && ++failures <= 5) {
                    firstFailures += state.description +
                                     (answer == win::IDYES ? " (yes)" : " (no)") +
                                     (whole(now) ? ": not told" : ": not whole") + "; told";
                    for (uint16_t id : told)
                        firstFailures += " " + std::to_string(id);
                    for (const std::vector<std::string>* paths : {&installed, &backups})
                        for (const std::string& path : *paths)
                            firstFailures += "; " + path.substr(path.rfind('/') + 1) +
                                             (at(now, path) == at(before, path)  ? " before"
                                              : at(now, path) == at(after, path) ? " after"
                                                                                 : " other");
                    firstFailures += "\n";
                }
                if (!asked) // the answer cannot matter
                    break;
            }
        }
        std::printf(
            "crash simulation: %zu host file calls, %zu crash states, %d starts, %d failed\n",
            calls.size(), states.size(), runs, failures);
        EXPECT_EQ(0, failures) << firstFailures;
    }

    std::string Host(const std::string& path) const { return net.HostPath("SALES", "SYS", path); }

    test_support::NetworkFixture net;
    test_support::ProgramEnvironment program;
};

} // namespace

TEST_F(CrashSimulationTest, EveryCrashStateOfAConfigRunEndsWhole) {
    // HISTORY too: the generation the run leaves is made in the same transaction. The new files
    // of a folder come or go together: apart, the three folders give some 170000 states.
    CrashStates crashes({Host(test_support::nlmFolder), Host("SYSTEM"), Host("KEELVANE\\HISTORY")},
                        test_support::Creates::Together);
    const Files before = crashes.Now();

    setupkit::SetSymbolValue("STF_SRCDIR", "A:\\");
    SetupState state;
    state.LoadPathPatterns();
    CountingPrompter prompter(win::IDYES);
    ChooseServer(state, prompter, "SALES");
    state.devices.entries[4].groupName = "CHGX"; // a new group name for a changer drive
    win::StartRecordingFileCalls();
    const RunOutcome result = RunConfig(state, prompter);
    const std::vector<win::FileCall> calls = win::StopRecordingFileCalls();
    ASSERT_EQ(RunOutcome::Done, result);
    const Files after = crashes.Now();

    // The files the server loads, and the backups that must hold the state before the run.
    const std::vector<std::string> installed = {
        Host(test_support::configFile), Host("KEELVANE\\NLM\\AUTOLDR5.NLM"),
        Host("KEELVANE\\NLM\\AUTOLDR5.MSG"), Host(test_support::stopScriptFile)};
    const std::vector<std::string> backups = {
        Host(test_support::configBackup),      Host("KEELVANE\\NLM\\mediasvc.hs0"),
        Host(test_support::stopScriptBackup),  Host("SYSTEM\\kstop.hs0"),
        Host("KEELVANE\\HISTORY\\G00001.CFG"), Host("KEELVANE\\HISTORY\\G00001.NCF"),
        Host("KEELVANE\\HISTORY\\G00000.GEN"), Host("KEELVANE\\HISTORY\\G00001.GEN")};
    ExpectEveryCrashStateWhole(crashes, calls, before, after, installed, backups);
}

TEST_F(CrashSimulationTest, EveryCrashStateOfARestoreEndsWhole) {
    setupkit::SetSymbolValue("STF_SRCDIR", "A:\\");
    SetupState state;
    state.LoadPathPatterns();
    CountingPrompter prompter(win::IDYES);
    ChooseServer(state, prompter, "SALES");
    state.devices.entries[4].groupName = "CHGX";
    ASSERT_EQ(RunOutcome::Done, RunConfig(state, prompter));
    // From the server the Config left.
    CrashStates crashes({Host(test_support::nlmFolder), Host("SYSTEM"), Host("KEELVANE\\HISTORY")},
                        test_support::Creates::Together);
    const Files before = crashes.Now();

    // The restore puts both files back and takes away the modules the Config added.
    win::StartRecordingFileCalls();
    const RunOutcome result = RunRestore(state, prompter);
    const std::vector<win::FileCall> calls = win::StopRecordingFileCalls();
    ASSERT_EQ(RunOutcome::Done, result);
    const Files after = crashes.Now();
    ASSERT_EQ(0u, after.count(Host("KEELVANE\\NLM\\AUTOLDR5.NLM")));

    const std::vector<std::string> installed = {
        Host(test_support::configFile), Host("KEELVANE\\NLM\\AUTOLDR5.NLM"),
        Host("KEELVANE\\NLM\\AUTOLDR5.MSG"), Host(test_support::stopScriptFile)};
    const std::vector<std::string> backups = {Host("KEELVANE\\HISTORY\\G00002.CFG"),
                                              Host("KEELVANE\\HISTORY\\G00002.NCF"),
                                              Host("KEELVANE\\HISTORY\\G00002.GEN")};
    ExpectEveryCrashStateWhole(crashes, calls, before, after, installed, backups);
}
