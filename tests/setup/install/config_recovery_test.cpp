// The recovery of a cut-off Config run, on real files: a run recorded, the server put in one of
// the states a crash in the middle of it leaves (the record there, the modules new, the
// configuration not yet), then the recovery by each rule; and the records it must leave alone.
#include "setup/install/config_recovery.h"

#include "setup/install/config_run.h"
#include "setup/install/server_choice.h"
#include "setup/install/source_directory.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "tests/setup/install/half_way_config.h"
#include "tests/setup/install/install_fixture.h"
#include "tests/setup/install/recording_prompter.h"
#include "tests/support/crash_states.h"
#include "tests/support/program_environment.h"
#include "tests/support/semaphore_holder.h"

#include "platform/setupkit/install.h"
#include "platform/win/kernel/file_calls.h"
#include "platform/win/user/message_box.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

using test_support::CrashStates;
using Files = std::map<std::string, std::string>;

using test_support::RecordingPrompter;

// Each test starts from one real Config run recorded by HalfWayConfig, whose file states serve as
// its material: before, after, and halfWay, the one a test puts on the server with crashes->Apply.
// Recover then runs the code under test, and crashes->Now reads the files back for comparison.
class ConfigRecoveryTest : public ::testing::Test {
protected:
    // The order matters: the world is built and the network started before HalfWayConfig gets net,
    // and sourceDirectory is set before it too, since the run is made in its constructor.
    ConfigRecoveryTest() {
        test_support::InstallWorld().Build(net);
        net.Start();
        sourceDirectory = "A:\\";
        run.emplace(net);
        crashes = &*run->crashes;
        before = run->before;
        after = run->after;
        halfWay = run->halfWay;
    }
    // The toolkit's state and sourceDirectory outlive the fixture, so they are cleared here;
    // otherwise the next test in the same process would start with this one's values.
    ~ConfigRecoveryTest() override {
        setupkit::ResetInstallState();
        sourceDirectory.clear();
    }

    static SetupState Chosen() { return test_support::HalfWayConfig::Chosen(); }
    // Every call gets a new state and a new prompter, so the returned ids are those of this one
    // recovery, in the order they were shown. The tests expect 0 when the server was put right or
    // there was nothing to do, and -1 when the recovery left things alone.
    std::vector<uint16_t> Recover(RecoveryRule rule, int answer, int16_t expected) {
        SetupState state = Chosen();
        RecordingPrompter prompter;
        prompter.answer = answer;
        EXPECT_EQ(expected, RecoverUnfinishedConfig(state, prompter, rule));
        return prompter.messages;
    }
    std::string Host(const std::string& path) const { return net.HostPath("SALES", "SYS", path); }
    static std::optional<std::string> At(const Files& files, const std::string& path) {
        return test_support::HalfWayConfig::At(files, path);
    }
    // The files the server loads are all as in files.
    bool Loads(const Files& files) const {
        // One snapshot is compared for all four paths. A file absent on both sides counts as
        // equal, which matters for the modules, while a file present on one side only makes the
        // result false. Backups, the record and temporaries are not looked at here.
        const Files now = crashes->Now();
        for (const char* path : {test_support::configFile, moduleFile,
                                 "KEELVANE\\NLM\\AUTOLDR5.MSG", test_support::stopScriptFile})
            if (At(now, Host(path)) != At(files, Host(path)))
                return false;
        return true;
    }

    static constexpr const char* recordFile = test_support::HalfWayConfig::recordFile;
    static constexpr const char* moduleFile = test_support::HalfWayConfig::moduleFile;
    // Members are destroyed in reverse order, so run goes before the net it was built from.
    test_support::NetworkFixture net;
    test_support::ProgramEnvironment program;
    // Optional because it can be made only in the constructor's body, once net is built and
    // started.
    std::optional<test_support::HalfWayConfig> run;
    // Points into run, so it holds only as long as run is neither reset nor emplaced again.
    const CrashStates* crashes = nullptr;
    Files before, after, halfWay;
};

} // namespace

// Yes finishes the run, No undoes it, the unattended rule undoes it; each says what it did, and
// no record or temporary file stays.
TEST_F(ConfigRecoveryTest, EachRulePutsTheServerWhole) {
    // The unattended case carries the answer yes and still expects the server as before: under
    // Undo the rule decides, not the prompter, and the question is missing from the expected
    // messages.
    const struct {
        const char* name;
        RecoveryRule rule;
        int answer;
        bool finished;
        std::vector<uint16_t> told;
    } cases[] = {
        {"yes",
         RecoveryRule::Ask,
         win::IDYES,
         true,
         {string_id::recoveryQuestion, string_id::recoveryFinished}},
        {"no",
         RecoveryRule::Ask,
         win::IDNO,
         false,
         {string_id::recoveryQuestion, string_id::recoveryUndone}},
        {"unattended",
         RecoveryRule::Undo,
         win::IDYES,
         false,
         {string_id::recoveryUndoneUnattended}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::CrashState state{"half-way", halfWay};
        // The previous case has already recovered the server, so the cut-off state must be put
        // back for each rule.
        crashes->Apply(state);
        EXPECT_EQ(c.told, Recover(c.rule, c.answer, 0));
        EXPECT_TRUE(Loads(c.finished ? after : before));
        EXPECT_FALSE(At(crashes->Now(), Host(recordFile)));
        // A leftover temporary shows as a name beginning with a dot. The space put in front of the
        // listing lets the search for " ." find such a name in first place as well.
        for (const char* folder : {test_support::nlmFolder, "SYSTEM"})
            EXPECT_EQ(std::string::npos, (" " + net.Listing("SALES", "SYS", folder)).find(" ."))
                << net.Listing("SALES", "SYS", folder);
        // Nothing is left to put right.
        EXPECT_EQ(std::vector<uint16_t>{}, Recover(RecoveryRule::Ask, win::IDYES, 0));
    }
}

// Records that are not guessed over: each is told, and nothing on the server changes, the
// record included.
TEST_F(ConfigRecoveryTest, RecordsLeftAlone) {
    // Declared outside the table so that the semaphore stays held after make returns, through the
    // recovery that has to notice it.
    std::optional<test_support::SemaphoreHolder> backupServer;
    const struct {
        const char* name;
        std::function<void()> make;
        RecoveryRule rule;
        uint16_t told;
    } cases[] = {
        {"a file edited by hand since",
         [&] {
             test_support::WriteHostFile(Host(test_support::stopScriptFile), "edited by hand\r\n");
         },
         RecoveryRule::Ask, string_id::recoveryFilesEdited},
        {"a record cut short",
         [&] {
             const std::string text = *At(halfWay, Host(recordFile));
             test_support::WriteHostFile(Host(recordFile), text.substr(0, text.size() / 2));
         },
         RecoveryRule::Ask, string_id::recoveryRecordUnreadable},
        {"a record naming a file the run never writes",
         [&] {
             std::string text = *At(halfWay, Host(recordFile));
             // 17 is the length of \SYSTEM\kstop.ncf, 8 for the folder with its backslashes and 9
             // for the name, so exactly the path is exchanged and the rest of the record stays
             // well formed.
             text.replace(text.find("\\SYSTEM\\kstop.ncf"), 17, "\\PUBLIC\\KEELVANE.HOM");
             test_support::WriteHostFile(Host(recordFile), text);
         },
         RecoveryRule::Undo, string_id::recoveryRecordUnreadable},
        {"a record keeping old bytes in a file elsewhere",
         [&] {
             std::string text = *At(halfWay, Host(recordFile));
             const std::string saved = "Saved=SALES/SYS:\\SYSTEM\\kstop.hsi\r\n";
             const size_t at = text.find(saved);
             ASSERT_NE(std::string::npos, at);
             text.replace(at, saved.size(), "Saved=SALES/SYS:\\PUBLIC\\KEELVANE.HOM\r\n");
             test_support::WriteHostFile(Host(recordFile), text);
         },
         RecoveryRule::Undo, string_id::recoveryRecordUnreadable},
        {"a preview", [] {}, RecoveryRule::Report, string_id::recoveryReport},
        {"the backup server running",
         [&] {
             backupServer.emplace(net.Write(), "SALES", "K50State", 2);
             ASSERT_TRUE(backupServer->Holding());
         },
         RecoveryRule::Undo, string_id::recoveryWhileActive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        crashes->Apply({"half-way", halfWay});
        c.make();
        // Taken after make, so the case's own edit belongs to the expected state and only what the
        // recovery does can differ.
        const Files made = crashes->Now();
        // The prompter would answer yes, yet the single expected message shows that no question is
        // asked, even under the Ask rule.
        EXPECT_EQ(std::vector<uint16_t>{c.told}, Recover(c.rule, win::IDYES, -1));
        EXPECT_EQ(made, crashes->Now());
        // Lets go of the semaphore before the next case; for the cases that never took it this
        // does nothing.
        backupServer.reset();
    }
}

namespace {

// Answers as RecordingPrompter does, after changing the world while the question is open.
struct ChangingPrompter : RecordingPrompter {
    bool Ask(uint16_t textId) override {
        // The change comes before the answer is given, so the recovery has already looked at the
        // files when they change. Calling an empty std::function would throw, hence the test.
        if (meanwhile)
            meanwhile();
        return RecordingPrompter::Ask(textId);
    }
    std::function<void()> meanwhile;
};

// The value of key in the record's section of the file at path.
std::string RecordValue(const std::string& record, const std::string& path,
                        const std::string& key) {
    // The line end is part of the search, so a longer path that merely begins with this one does
    // not match. The key is looked for from that Path line onward and must follow it.
    const size_t section = record.find("Path=" + path + "\r\n");
    const size_t at = record.find(key + "=", section);
    if (section == std::string::npos || at == std::string::npos)
        return "";
    // Skips the key and its equals sign: with Staged found at 40, the value begins at 40 + 6 + 1 =
    // 47 and runs up to the next line end.
    const size_t begin = at + key.size() + 1;
    return record.substr(begin, record.find("\r\n", begin) - begin);
}

} // namespace

// What the question was about changes while it is shown: the recovery says so (1146) after the
// answer, either answer, and changes nothing, not even the names of the run's temporaries; the
// record stays for the next start to judge.
TEST_F(ConfigRecoveryTest, AChangeWhileTheQuestionIsShownChangesNothing) {
    // The name of the staged file is taken from the record itself, as the run chose it.
    const std::string record = *At(halfWay, Host(recordFile));
    const std::string staged =
        Host(test_support::nlmFolder) + "/" +
        RecordValue(record, "SALES/SYS:\\KEELVANE\\NLM\\mediasvc.cfg", "Staged");
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"a file of the record replaced with other bytes",
         [&] { test_support::WriteHostFile(Host(test_support::stopScriptFile), "other\r\n"); }},
        {"a file the run made new replaced with other bytes",
         [&] { test_support::WriteHostFile(Host(moduleFile), "another module\r\n"); }},
        {"the new bytes kept for the configuration replaced",
         [&] { test_support::WriteHostFile(staged, "[NLM]\r\nNLM1=\r\n"); }},
        {"the record replaced by that of another run",
         [&] {
             std::string other = record;
             const size_t at = other.find("Started=");
             ASSERT_NE(std::string::npos, at);
             // Started= has 8 characters, so the text goes in at the start of its value. The
             // record stays complete and differs in that value alone, as one from another run
             // would.
             other.insert(at + 8, "1999-");
             test_support::WriteHostFile(Host(recordFile), other);
         }},
        {"the record gone", [&] { ASSERT_EQ(0, std::remove(Host(recordFile).c_str())); }},
    };
    // Without the staged file in place, its case would create a file instead of replacing one.
    ASSERT_TRUE(std::filesystem::exists(staged)) << staged;
    for (const auto& c : cases)
        for (const int answer : {win::IDYES, win::IDNO}) {
            SCOPED_TRACE(std::string(c.name) + (answer == win::IDYES ? ", yes" : ", no"));
            crashes->Apply({"half-way", halfWay});
            SetupState state = Chosen();
            ChangingPrompter prompter;
            prompter.answer = answer;
            Files made;
            // The snapshot is taken inside the question, right after the change. Whatever the
            // recovery does once it is answered shows as a difference from made, and if the
            // question were never asked, made would stay empty and the comparison fail.
            prompter.meanwhile = [&] {
                c.make();
                made = crashes->Now();
            };
            EXPECT_EQ(-1, RecoverUnfinishedConfig(state, prompter, RecoveryRule::Ask));
            // Both answers expect the same two messages: the question first, then the notice that
            // things changed since.
            EXPECT_EQ((std::vector<uint16_t>{string_id::recoveryQuestion,
                                             string_id::recoveryChangedSince}),
                      prompter.messages);
            EXPECT_EQ(made, crashes->Now());
        }
}
