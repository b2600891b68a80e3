// The job without a window, on real files of a throw-away network: the editor's rules as calls,
// and the reload that follows a run only when the run may have changed the server's files.
#include "setup/job/changer_setup.h"

#include "setup/install/source_directory.h"
#include "setup/model/string_ids.h"
#include "tests/setup/install/install_fixture.h"
#include "tests/support/immutable_file.h"
#include "tests/support/program_environment.h"

#include "platform/setupkit/install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

using test_support::InstallWorld;
using test_support::NetworkFixture;

// Answers from a table (Yes where nothing is told), goes on from every preview, and keeps what
// it was asked.
class TablePrompter : public Prompter {
public:
    void Stop(uint16_t textId) override { shown.push_back(textId); }
    void StopWith(uint16_t textId, const std::vector<std::string>&) override {
        shown.push_back(textId);
    }
    void Inform(uint16_t textId) override { shown.push_back(textId); }
    void Warn(uint16_t textId) override { shown.push_back(textId); }
    bool Ask(uint16_t textId) override {
        shown.push_back(textId);
        const auto answer = answers.find(textId);
        return answer == answers.end() || answer->second;
    }
    std::array<int16_t, scsiIdCount> AskDriveIds(const std::string&,
                                                 const std::array<bool, scsiIdCount>&) override {
        return {};
    }
    bool ShowPreview(const ConfigPreview& preview) override {
        previews.push_back(preview);
        return true;
    }
    void ShowWaitBox() override {}
    void HideWaitBox() override {}

    std::map<uint16_t, bool> answers;
    std::vector<uint16_t> shown;
    std::vector<ConfigPreview> previews;
};

constexpr int16_t vls12 = 3; // ADIC VLS 12 SLOTS: 1 or 2 drives, 12 slots
constexpr int16_t ciera = 8; // Cipher Mini Library (Ciera): its drive shares the changer's id

class ChangerSetupTest : public ::testing::Test {
protected:
    ChangerSetupTest() {
        InstallWorld().Build(net);
        net.Start();
        sourceDirectory = "A:\\";
        setupkit::SetSymbolValue("STF_SRCDIR", "A:\\");
        job.ChooseServer("SALES");
    }
    ~ChangerSetupTest() override {
        setupkit::ResetInstallState();
        sourceDirectory.clear();
    }

    // A VLS changer at 2 with its drives at 6 and 7 of groups VLSA and VLSB, added.
    void AddVls() {
        job.Clear();
        job.SelectType(vls12);
        ASSERT_EQ(IdChoice::Taken, job.ChooseChangerId(2));
        ASSERT_EQ(IdChoice::Taken, job.ChooseDriveId(0, 6));
        ASSERT_EQ(IdChoice::Taken, job.ChooseDriveId(1, 7));
        job.SetGroupName(0, "VLSA");
        job.SetGroupName(1, "VLSB");
        ASSERT_EQ(0, job.Add());
    }

    NetworkFixture net;
    test_support::ProgramEnvironment program;
    TablePrompter prompter;
    ChangerSetup job{prompter};
};

} // namespace

TEST_F(ChangerSetupTest, TheEditorsChoicesFollowItsRules) {
    // SALES holds a group at 0 and 1 and a changer at 3 with drives at 4 and 5.
    job.SelectType(vls12);
    const SetupState& state = job.State();
    EXPECT_EQ(2, state.driveCount);
    EXPECT_EQ(1, state.driveRows[0].beginSlot);
    EXPECT_EQ(6, state.driveRows[0].endSlot);
    EXPECT_EQ(7, state.driveRows[1].beginSlot);
    EXPECT_EQ(12, state.driveRows[1].endSlot);
    EXPECT_EQ((std::vector<uint8_t>{2, 6, 7}), job.OfferedChangerIds());

    struct Case {
        const char* what;
        bool yes;
        uint8_t id;
        IdChoice expected;
        uint8_t held; // the changer's id afterwards
    };
    const Case cases[] = {
        {"an id in use", true, 3, IdChoice::NotOffered, noScsiId},
        {"No before id 6", false, 6, IdChoice::Declined, noScsiId},
        {"Yes before id 7", true, 7, IdChoice::Taken, 7},
        {"a plain id", true, 2, IdChoice::Taken, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.answers[string_id::scsiIdSixQuestion] = c.yes;
        prompter.answers[string_id::scsiIdSevenQuestion] = c.yes;
        EXPECT_EQ(c.expected, job.ChooseChangerId(c.id));
        EXPECT_EQ(c.held, state.changerScsiId);
    }
    // The changer's id is not a drive's; a drive that held it loses it when the changer takes it.
    EXPECT_EQ(IdChoice::NotOffered, job.ChooseDriveId(0, 2));
    EXPECT_EQ(IdChoice::Taken, job.ChooseDriveId(1, 6));
    EXPECT_EQ(IdChoice::Taken, job.ChooseChangerId(6));
    EXPECT_EQ(noScsiId, state.driveRows[1].scsiId);

    // A type whose drive shares the changer's id: the drive takes it with the changer.
    job.SelectType(ciera);
    EXPECT_EQ(IdChoice::Taken, job.ChooseChangerId(2));
    EXPECT_EQ(2, state.driveRows[0].scsiId);
    EXPECT_EQ((std::vector<uint8_t>{2}), job.OfferedDriveIds());
    job.ResetEditor();
    EXPECT_FALSE(job.IsChangerPending());
}

TEST_F(ChangerSetupTest, AddRefusesWithItsMessageAndKeepsTheEditor) {
    job.SelectType(vls12);
    ASSERT_EQ(IdChoice::Taken, job.ChooseChangerId(2));
    prompter.shown.clear();
    const uint16_t refusal = job.Add();
    EXPECT_NE(0, refusal);
    EXPECT_EQ(std::vector<uint16_t>{refusal}, prompter.shown);
    EXPECT_TRUE(job.IsChangerPending());
    EXPECT_EQ(DeviceKind::None, job.State().devices[2].kind);
}

// What a run does to the table the job holds: read again after a restore and after a Config
// that went through; kept when the administrator said No, or the lock was held elsewhere.
TEST_F(ChangerSetupTest, TheServerIsReadAgainAfterEveryRunThatChangedIt) {
    AddVls();
    const uint32_t before = job.Loads();

    prompter.answers[string_id::confirmConfig] = false;
    EXPECT_EQ(RunOutcome::Declined, job.Config());
    EXPECT_EQ(before, job.Loads());
    EXPECT_EQ(DeviceKind::Changer, job.State().devices[2].kind); // the table as described

    net.Semaphore("SALES", "KVSetup.Config", 0, 1);
    prompter.answers[string_id::confirmConfig] = true;
    EXPECT_EQ(RunOutcome::Refused, job.Config());
    EXPECT_EQ(string_id::serverBeingConfigured, prompter.shown.back());
    EXPECT_EQ(before, job.Loads());
    EXPECT_EQ(DeviceKind::Changer, job.State().devices[2].kind);
    std::filesystem::remove(net.ServerFolder("SALES") + "/.semaphores");

    ASSERT_EQ(RunOutcome::Done, job.Config());
    EXPECT_EQ(before + 1, job.Loads());
    EXPECT_EQ(DeviceKind::Changer, job.State().devices[2].kind); // as written, read back
    EXPECT_EQ(DeviceKind::None, job.State().devices[3].kind);

    // The restore puts SALES's first table back, and the job holds it at once: a Config now
    // writes it, not the table before the restore.
    ASSERT_EQ(RunOutcome::Done, job.Restore());
    EXPECT_EQ(before + 2, job.Loads());
    EXPECT_EQ(DeviceKind::None, job.State().devices[2].kind);
    EXPECT_EQ(DeviceKind::Changer, job.State().devices[3].kind);
    const std::optional<std::string> restored =
        net.ReadFile("SALES", "SYS", test_support::configFile);
    EXPECT_EQ(test_support::installedConfiguration, restored);
    ASSERT_EQ(RunOutcome::Done, job.Config());
    EXPECT_EQ(DeviceKind::Changer, job.State().devices[3].kind);
    EXPECT_EQ(DeviceKind::None, job.State().devices[2].kind);
}

namespace {

std::string Table(const SetupState& state) {
    std::string text;
    for (const ScsiDevice& entry : state.devices.entries)
        text += std::to_string(static_cast<int>(entry.kind)) + " " + entry.groupName + " " +
                std::to_string(entry.changerScsiId) + " " + std::to_string(entry.typeIndex) + "\n";
    return text;
}

} // namespace

// A run that fails keeps the administrator's work: the changers added and not yet written, and
// the changer half described in the editor, whether the run was declined, refused or undone
// after a file could not be put in place.
TEST_F(ChangerSetupTest, AFailedRunKeepsTheTableAndTheEditor) {
    const std::string config = net.HostPath("SALES", "SYS", test_support::configFile);
    const struct {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
        RunOutcome outcome;
    } cases[] = {
        {"declined", [this] { prompter.answers[string_id::confirmConfig] = false; },
         [this] { prompter.answers.clear(); }, RunOutcome::Declined},
        {"refused", [this] { net.Semaphore("SALES", "KVSetup.Config", 0, 1); },
         [this] { std::filesystem::remove(net.ServerFolder("SALES") + "/.semaphores"); },
         RunOutcome::Refused},
        {"undone", [&] { ASSERT_TRUE(test_support::SetImmutable(config, true)); },
         [&] { test_support::SetImmutable(config, false); }, RunOutcome::Undone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "undone" && ::geteuid() != 0)
            continue;
        AddVls();
        job.SelectType(ciera);
        ASSERT_EQ(IdChoice::Taken, job.ChooseChangerId(4));
        const SetupState before = job.State();
        const uint32_t loads = job.Loads();
        c.make();
        const RunOutcome outcome = job.Config();
        c.undo();
        EXPECT_EQ(c.outcome, outcome);
        EXPECT_EQ(loads, job.Loads());
        EXPECT_EQ(Table(before), Table(job.State()));
        EXPECT_EQ(before.typeIndex, job.State().typeIndex);
        EXPECT_EQ(before.changerScsiId, job.State().changerScsiId);
    }
}
