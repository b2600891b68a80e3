// What the preview and a preview-only run say against what the run then does, on real files of a
// throw-away network: the files listed in the order the run puts them in place (its recorded
// renames), the same outcome and message for every refusal, and a file that cannot be put in
// place, at each file of the plan, leaving the server byte for byte as it was with one message.
#include "setup/install/config_run.h"
#include "setup/install/restore_run.h"
#include "setup/install/server_choice.h"
#include "setup/install/source_directory.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "tests/setup/install/install_fixture.h"
#include "tests/support/immutable_file.h"
#include "tests/support/program_environment.h"

#include "platform/setupkit/install.h"
#include "platform/win/kernel/file_calls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;
// Every entry under the server's folder: a file's bytes, or "<folder>".
using Tree = std::map<std::string, std::string>;

// Answers Yes, goes on at the preview and keeps it, and keeps every message with its inserts.
class PlanPrompter : public Prompter {
public:
    void Stop(uint16_t textId) override { stops.push_back({textId, {}}); }
    void StopWith(uint16_t textId, const std::vector<std::string>& inserts) override {
        stops.push_back({textId, inserts});
    }
    void Inform(uint16_t textId) override { told.push_back(textId); }
    void Warn(uint16_t textId) override { told.push_back(textId); }
    bool Ask(uint16_t textId) override {
        told.push_back(textId);
        return true;
    }
    std::array<int16_t, scsiIdCount> AskDriveIds(const std::string&,
                                                 const std::array<bool, scsiIdCount>&) override {
        return {};
    }
    bool ShowPreview(const ConfigPreview& shown) override {
        preview = shown;
        return true;
    }
    void ShowWaitBox() override {}
    void HideWaitBox() override {}

    struct Shown {
        uint16_t id;
        Strings inserts;
    };
    std::vector<Shown> stops;
    std::vector<uint16_t> told;
    ConfigPreview preview;
};

class RunPlanTest : public ::testing::Test {
protected:
    RunPlanTest() {
        test_support::InstallWorld().Build(net);
        net.CurrentDrive('A');
        net.Start();
        sourceDirectory = "A:\\";
    }
    ~RunPlanTest() override {
        setupkit::ResetInstallState();
        sourceDirectory.clear();
    }

    SetupState Chosen() {
        setupkit::SetSymbolValue("STF_SRCDIR", "A:\\");
        SetupState state;
        state.LoadPathPatterns();
        PlanPrompter prompter;
        ChooseServer(state, prompter, "SALES");
        return state;
    }
    // The host path of a server name ("SALES/SYS:\SYSTEM\kstop.ncf").
    std::string Host(const std::string& serverName) const {
        const std::string volume = "SALES/SYS:\\";
        EXPECT_EQ(0u, serverName.find(volume)) << serverName;
        return net.HostPath("SALES", "SYS", serverName.substr(volume.size()));
    }
    // The server's files and folders, its semaphores left out.
    Tree Server() const {
        Tree tree;
        const fs::path root = net.ServerFolder("SALES");
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string name = fs::relative(entry.path(), root).string();
            if (name.rfind(".semaphores", 0) == 0)
                continue;
            tree[name] = entry.is_directory()
                             ? "<folder>"
                             : test_support::ReadHostFile(entry.path().string()).value_or("?");
        }
        return tree;
    }
    // The files a run put in place, in order: the targets of its renames, its record and the
    // old bytes it kept aside left out.
    static Strings PutInPlace(const std::vector<win::FileCall>& calls) {
        Strings targets;
        for (const win::FileCall& call : calls) {
            const std::string name = fs::path(call.target).filename().string();
            if (call.kind == win::FileCall::Rename && name.rfind(".~", 0) != 0 &&
                name != "mediasvc.trn")
                targets.push_back(call.target);
        }
        return targets;
    }
    Strings Listed(const ConfigPreview& preview) const {
        Strings paths;
        for (const FileWrite& file : preview.writes)
            paths.push_back(Host(file.name));
        return paths;
    }

    test_support::NetworkFixture net;
    test_support::ProgramEnvironment program;
};

} // namespace

// The preview's list is the order of the run's renames: a first Config, a second one of another
// table, a Config that changes nothing (no file listed, none put in place) and a restore.
TEST_F(RunPlanTest, ThePreviewListsTheFilesInTheOrderTheRunPutsThemInPlace) {
    const struct {
        const char* name;
        std::function<void(SetupState&)> change;
        bool restore;
        size_t files;
    } cases[] = {
        {"a first Config", [](SetupState& state) { state.devices.entries[4].groupName = "CHGX"; },
         false, 12},
        {"another table", [](SetupState& state) { state.devices.entries[5].groupName = "CHGY"; },
         false, 6},
        {"nothing to change", [](SetupState&) {}, false, 0},
        {"a restore", nullptr, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupState state = Chosen();
        if (c.change)
            c.change(state);
        PlanPrompter prompter;
        win::StartRecordingFileCalls();
        const RunOutcome outcome =
            c.restore ? RunRestore(state, prompter) : RunConfig(state, prompter);
        const std::vector<win::FileCall> calls = win::StopRecordingFileCalls();
        EXPECT_EQ(c.files == 0 ? RunOutcome::Unchanged : RunOutcome::Done, outcome);
        EXPECT_EQ(Listed(prompter.preview), PutInPlace(calls));
        EXPECT_EQ(c.files, prompter.preview.writes.size());
    }
}

// Every refusal: the preview-only run (setup /P) comes to the outcome and the message of the
// run on the same table, and neither writes anything. A table without changers is no refusal.
struct RefusalCase {
    const char* name;
    std::function<void(test_support::NetworkFixture&, SetupState&)> make;
    RunOutcome outcome;
    uint16_t message;
};

class PreviewOnlyTest : public RunPlanTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PreviewOnlyTest, SaysWhatTheRunDoes) {
    const RefusalCase& c = GetParam();
    SetupState state = Chosen();
    c.make(net, state);
    const Tree before = Server();
    RunOutcome outcomes[2];
    std::vector<PlanPrompter::Shown> stops[2];
    for (const bool previewOnly : {true, false}) {
        SetupState run = state;
        PlanPrompter prompter;
        ConfigRequest request;
        request.previewOnly = previewOnly;
        outcomes[previewOnly] = RunConfig(run, prompter, request);
        stops[previewOnly] = prompter.stops;
        if (previewOnly || c.outcome != RunOutcome::Done) {
            EXPECT_EQ(before, Server()) << (previewOnly ? "preview" : "run");
        }
    }
    EXPECT_EQ(c.outcome, outcomes[true]);
    EXPECT_EQ(c.outcome, outcomes[false]);
    ASSERT_EQ(c.message == 0 ? 0u : 1u, stops[true].size());
    ASSERT_EQ(stops[true].size(), stops[false].size());
    if (c.message != 0) {
        EXPECT_EQ(c.message, stops[true][0].id);
        EXPECT_EQ(c.message, stops[false][0].id);
    }
}

void Remove(test_support::NetworkFixture& net, const char* path) {
    fs::remove_all(net.HostPath("SALES", "SYS", path));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PreviewOnlyTest,
    ::testing::Values(
        RefusalCase{
            "NoServer",
            [](test_support::NetworkFixture&, SetupState& state) { state.serverName.clear(); },
            RunOutcome::Refused, string_id::noServerSelected},
        RefusalCase{"BackupServerRunning",
                    [](test_support::NetworkFixture& net, SetupState&) {
                        net.Semaphore("SALES", "K50State", 2, 1);
                    },
                    RunOutcome::Refused, string_id::backupServerActive},
        RefusalCase{"LockHeldElsewhere",
                    [](test_support::NetworkFixture& net, SetupState&) {
                        net.Semaphore("SALES", "KVSetup.Config", 0, 1);
                    },
                    RunOutcome::Refused, string_id::serverBeingConfigured},
        RefusalCase{"NoNlmFolder",
                    [](test_support::NetworkFixture& net, SetupState&) {
                        Remove(net, test_support::nlmFolder);
                    },
                    RunOutcome::Refused, string_id::homePathFailed},
        RefusalCase{"NoConfiguration",
                    [](test_support::NetworkFixture& net, SetupState&) {
                        Remove(net, test_support::configFile);
                    },
                    RunOutcome::Refused, string_id::configBackupFailed},
        RefusalCase{"NoSystemFolder",
                    [](test_support::NetworkFixture& net, SetupState&) { Remove(net, "SYSTEM"); },
                    RunOutcome::Refused, string_id::systemPathFailed},
        RefusalCase{"NoStopScript",
                    [](test_support::NetworkFixture& net, SetupState&) {
                        Remove(net, test_support::stopScriptFile);
                    },
                    RunOutcome::Refused, string_id::stopScriptBackupFailed},
        RefusalCase{"AStopScriptThatIsAFolder",
                    [](test_support::NetworkFixture& net, SetupState&) {
                        Remove(net, test_support::stopScriptFile);
                        fs::create_directories(
                            net.HostPath("SALES", "SYS", test_support::stopScriptFile) + "/held");
                    },
                    RunOutcome::Refused, string_id::stopScriptBackupFailed},
        RefusalCase{"NoChangerInTheTable",
                    [](test_support::NetworkFixture&, SetupState& state) {
                        state.devices.RemoveChangers();
                    },
                    RunOutcome::Done, 0}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A file the server will not let be replaced, at each file of the plan in turn, in a first Config
// and in a second one (where the backups are there already): the run is undone, the server byte
// for byte as it was (no generation, no HISTORY folder, no backup, no first state), and one
// message names the file and why. A folder in the place of a file the run makes stops it before
// anything is put in place, with that file's own message.
TEST_F(RunPlanTest, AFileThatCannotBePutInPlaceLeavesTheServerAsItWas) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the immutable flag needs root";
    // A module there already, with other bytes: it is replaced too.
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", "KEELVANE\\NLM\\AUTOLDR5.NLM"),
                                "an older driver\r\n");
    for (const char* group : {"CHGX", "CHGY"}) {
        SCOPED_TRACE(group);
        auto run = [&](const ConfigRequest& request, PlanPrompter& prompter) {
            SetupState state = Chosen();
            state.devices.entries[4].groupName = group;
            return RunConfig(state, prompter, request);
        };
        PlanPrompter planned;
        ConfigRequest previewOnly;
        previewOnly.previewOnly = true;
        ASSERT_EQ(RunOutcome::Done, run(previewOnly, planned));
        ASSERT_LE(6u, planned.preview.writes.size());
        for (const FileWrite& write : planned.preview.writes) {
            SCOPED_TRACE(write.name);
            const std::string host = Host(write.name);
            // A first-state copy is made only where nothing is: it cannot be held that way; a
            // folder in a module's place ends the program as any failure of the toolkit's copy.
            const bool there = fs::exists(host);
            const std::string extension = fs::path(host).extension().string();
            if (!there && (extension == ".hs0" || extension == ".NLM" || extension == ".MSG"))
                continue;
            if (there)
                ASSERT_TRUE(test_support::SetImmutable(host, true));
            else
                test_support::WriteHostFile(host + "/held", "");
            const Tree before = Server();
            PlanPrompter prompter;
            const RunOutcome outcome = run({}, prompter);
            const Tree after = Server();
            if (there) {
                test_support::SetImmutable(host, false);
            } else {
                fs::remove_all(host);
                // The folder made for the case may have made HISTORY too; an empty HISTORY is
                // the program's own leftover, which its next lock removes.
                const fs::path parent = fs::path(host).parent_path();
                if (parent.filename() == "HISTORY" && fs::is_empty(parent))
                    fs::remove(parent);
            }
            EXPECT_EQ(RunOutcome::Undone, outcome);
            EXPECT_EQ(before, after);
            ASSERT_EQ(1u, prompter.stops.size());
            if (!there)
                continue;
            EXPECT_EQ(string_id::putInPlaceFailed, prompter.stops[0].id);
            std::string file = fs::path(host).filename().string();
            for (char& ch : file)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            EXPECT_EQ((Strings{file, "it is read-only"}), prompter.stops[0].inserts);
        }
        PlanPrompter done;
        ASSERT_EQ(RunOutcome::Done, run({}, done));
    }
}

// The stop script the run puts in place is the preview's, for every kind of script, and the
// preview read the script on the server byte for byte.
TEST_F(RunPlanTest, TheStopScriptPutInPlaceIsThePreviews) {
    const struct {
        const char* script;
        bool gainsUnload;
    } cases[] = {
        {"unload kvsched\r\nunload mediasvc\r\n", true},
        {"unload mediasvc.nlm\nunload kvdb", true},
        {"rem\runload MEDIASVC\r", true},
        {"unload autoldr5\r\nunload mediasvc\r\n", false},
        {"rem no tape server here\r\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::stopScriptFile),
                                    c.script);
        SetupState state = Chosen();
        PlanPrompter prompter;
        RunConfig(state, prompter);
        EXPECT_EQ(c.script, prompter.preview.script.before);
        EXPECT_EQ(c.gainsUnload, prompter.preview.scriptGainsUnload);
        EXPECT_EQ(prompter.preview.script.after,
                  net.ReadFile("SALES", "SYS", test_support::stopScriptFile));
    }
}

// The backup holds the file as the run found it, byte for byte, at every size, in place of an
// older and longer backup.
TEST_F(RunPlanTest, TheBackupHoldsTheFileAsItWasAtEverySize) {
    for (const size_t size : {0, 1, 255, 256, 257, 300, 512, 1000}) {
        SCOPED_TRACE(size);
        std::string script(size, '\0');
        for (size_t i = 0; i < size; ++i)
            script[i] = static_cast<char>(i * 7 + 3);
        test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::stopScriptFile),
                                    script);
        test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::stopScriptBackup),
                                    std::string(2000, 'x'));
        // The modules taken away: the run has something to put in place.
        fs::remove(net.HostPath("SALES", "SYS", "KEELVANE\\NLM\\AUTOLDR5.NLM"));
        SetupState state = Chosen();
        PlanPrompter prompter;
        EXPECT_EQ(RunOutcome::Done, RunConfig(state, prompter));
        EXPECT_EQ(script, net.ReadFile("SALES", "SYS", test_support::stopScriptBackup));
    }
}
