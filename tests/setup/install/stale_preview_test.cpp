// A preview that cannot go stale: while the administrator reads the preview of a Config or a
// restore, a second copy of the program is refused by the server's lock, and a program that
// ignores the lock (an editor) changing a file the preview showed makes the run stop before
// its first write, with nothing written.
#include "setup/install/config_run.h"
#include "setup/install/restore_run.h"
#include "setup/install/server_choice.h"
#include "setup/install/source_directory.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "tests/setup/install/install_fixture.h"
#include "tests/support/program_environment.h"
#include "tests/support/program_run.h"

#include "platform/setupkit/install.h"
#include "platform/win/user/message_box.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Files = std::map<std::string, std::optional<std::string>>;

// Answers Yes, goes on at the preview after doing what another program does meanwhile, and keeps
// the messages it was shown.
class ReadingPrompter : public Prompter {
public:
    explicit ReadingPrompter(std::function<void()> meanwhile) : meanwhile(std::move(meanwhile)) {}
    void Stop(uint16_t textId) override { messages.push_back(textId); }
    void Inform(uint16_t textId) override { messages.push_back(textId); }
    void Warn(uint16_t textId) override { messages.push_back(textId); }
    bool Ask(uint16_t textId) override {
        messages.push_back(textId);
        return true;
    }
    std::array<int16_t, scsiIdCount> AskDriveIds(const std::string&,
                                                 const std::array<bool, scsiIdCount>&) override {
        return {};
    }
    bool ShowPreview(const ConfigPreview&) override {
        if (meanwhile)
            meanwhile();
        return true;
    }
    void ShowWaitBox() override {}
    void HideWaitBox() override {}

    std::function<void()> meanwhile;
    std::vector<uint16_t> messages;
};

class StalePreviewTest : public ::testing::Test {
protected:
    StalePreviewTest() {
        test_support::InstallWorld().Build(net);
        net.CurrentDrive('A');
        netCfg = net.Write();
        net.Start();
        sourceDirectory = "A:\\";
    }
    ~StalePreviewTest() override {
        setupkit::ResetInstallState();
        sourceDirectory.clear();
    }

    SetupState Chosen() {
        setupkit::SetSymbolValue("STF_SRCDIR", "A:\\");
        SetupState state;
        state.LoadPathPatterns();
        ReadingPrompter prompter(nullptr);
        ChooseServer(state, prompter, "SALES");
        return state;
    }
    // Every file of the server's two folders and of the generations.
    Files Server() const {
        Files files;
        for (const char* folder : {test_support::nlmFolder, "SYSTEM", "KEELVANE\\HISTORY"}) {
            std::string names = net.Listing("SALES", "SYS", folder);
            for (size_t start = 0; start < names.size();) {
                const size_t end = std::min(names.find(' ', start), names.size());
                const std::string path =
                    std::string(folder) + "\\" + names.substr(start, end - start);
                files[path] = net.ReadFile("SALES", "SYS", path);
                start = end + 1;
            }
        }
        return files;
    }
    void Write(const std::string& path, const std::string& bytes) {
        test_support::WriteHostFile(net.HostPath("SALES", "SYS", path), bytes);
    }

    test_support::NetworkFixture net;
    test_support::ProgramEnvironment program;
    std::string netCfg;
};

} // namespace

// A second copy of the program, started while the preview is read, is refused by the lock; the
// first run then goes on and does the whole Config.
TEST_F(StalePreviewTest, ASecondProgramIsRefusedWhileThePreviewIsRead) {
    test_support::WriteHostFile(net.Root() + "/disk/JOB.INI",
                                "[Setup]\r\nServers=SALES\r\n[Answers]\r\nConfirm=Yes\r\n");
    test_support::ProgramRun second;
    ReadingPrompter prompter([&] {
        second = test_support::RunSetupUnattended(netCfg, net.Root() + "/disk", {"/R", "JOB.INI"});
    });
    SetupState state = Chosen();
    EXPECT_EQ(RunOutcome::Done, RunConfig(state, prompter));
    EXPECT_EQ(4, second.status) << second.output << second.errors;
    EXPECT_NE(std::string::npos, second.errors.find("SALES: 1100 Another program is configuring"))
        << second.output;
    EXPECT_EQ(test_support::editedStopScript, net.ReadFile("SALES", "SYS", "SYSTEM\\kstop.ncf"));
}

// A file the preview showed, changed by a program that ignores the lock: nothing is written,
// and the administrator is told.
TEST_F(StalePreviewTest, AFileChangedUnderThePreviewStopsTheRunBeforeItsFirstWrite) {
    const struct {
        const char* name;
        const char* path;
        const char* bytes;
    } cases[] = {
        {"the configuration", test_support::configFile, "; edited during the preview\r\n"},
        {"the stop script", test_support::stopScriptFile, "unload mediasvc\r\n"},
        {"a module the run copies", "KEELVANE\\NLM\\AUTOLDR5.NLM", "another driver\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(test_support::configFile, test_support::installedConfiguration);
        Write(test_support::stopScriptFile, test_support::stopScript);
        Files changed;
        ReadingPrompter prompter([&] {
            Write(c.path, c.bytes);
            changed = Server();
        });
        SetupState state = Chosen();
        EXPECT_EQ(RunOutcome::Refused, RunConfig(state, prompter));
        EXPECT_EQ(string_id::serverChangedUnderPreview, prompter.messages.back());
        EXPECT_EQ(changed, Server());
    }
}

// The restore's preview the same way: a Config, then an edit while its restore is previewed.
TEST_F(StalePreviewTest, ARestorePreviewMadeStaleWritesNothing) {
    {
        ReadingPrompter prompter(nullptr);
        SetupState state = Chosen();
        ASSERT_EQ(RunOutcome::Done, RunConfig(state, prompter));
    }
    Files changed;
    ReadingPrompter prompter([&] {
        Write(test_support::configFile, "; edited during the preview\r\n");
        changed = Server();
    });
    SetupState state = Chosen();
    EXPECT_EQ(RunOutcome::Refused, RunRestore(state, prompter));
    EXPECT_EQ(string_id::serverChangedUnderPreview, prompter.messages.back());
    EXPECT_EQ(changed, Server());
}
