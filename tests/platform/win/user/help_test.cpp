// WinHelp's stand-in: the help file format, where the file is found, and the shipped help.
#include "platform/win/user/help.h"
#include "platform/win/user/help_text.h"
#include "tests/platform/win/window_test_env.h"
#include "tests/support/temp_folder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace win::testing {
namespace {

// Runs each test in a temporary folder as the current directory, so that help files are found
// there by their bare names.
class Help : public ::testing::Test {
protected:
    void SetUp() override {
        saved = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    // The fixture's members are destroyed after this, so the process has left the temporary folder
    // before that folder object goes away.
    void TearDown() override { std::filesystem::current_path(saved); }
    TempFolder scratch{"help"};
    // Members are initialised in the order of their declaration, so scratch has to stand before
    // the folder that takes its path.
    std::filesystem::path folder = scratch.Path(), saved;
};

TEST_F(Help, TopicsRunFromTheirHeaderToTheNext) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is read. It mixes both line endings and both spellings of the header; the topics
    // come back with plain newlines and without the blank line at their end.
    std::ofstream(folder / "TEST.HLP") << "; comment\n[context 1]\n# One\nfirst\n\n"
                                          "[Context 20]\r\n# Twenty\r\nsecond\r\n";
    auto path = FindHelpFile("test.hlp"); // DOS names match in any case
    ASSERT_TRUE(path);
    EXPECT_EQ(ReadHelpTopic(*path, 1), "# One\nfirst");
    EXPECT_EQ(ReadHelpTopic(*path, 20), "# Twenty\nsecond");
    EXPECT_FALSE(ReadHelpTopic(*path, 2));
    EXPECT_FALSE(FindHelpFile("missing.hlp"));
    EXPECT_FALSE(FindHelpFile("../TEST.HLP"));
}

// A help file that is no regular file, or far too large, gives no topic, at once.
TEST_F(Help, AHelpFileThatIsNoFileGivesNoTopic) {
    // Opening a pipe for reading waits until someone writes to it. A reader that did not look at
    // the kind of file first would hang here and not fail.
    ASSERT_EQ(0, ::mkfifo((folder / "PIPE.HLP").c_str(), 0600));
    {
        // The inner block closes the file before it is resized. It starts with a valid topic 3, so
        // only its size can be the reason for the refusal.
        std::ofstream huge(folder / "HUGE.HLP");
        huge << "[context 3]\ntext\n";
    }
    // The shift gives 4 GiB. The cast is needed because a plain int cannot be shifted by 32 bits.
    std::filesystem::resize_file(folder / "HUGE.HLP", uintmax_t(1) << 32);
    for (const char* name : {"PIPE.HLP", "HUGE.HLP"})
        EXPECT_FALSE(ReadHelpTopic((folder / name).string(), 3)) << name;
}

// The order is that of first appearance and not of the numbers: 3, then 2, then 7. The second
// header for 3 adds nothing, and a blank after the closing bracket does no harm.
TEST(HelpText, ContextsComeInFileOrderEachOnce) {
    EXPECT_EQ((std::vector<unsigned>{3, 2, 7}),
              HelpContexts("; note\n[context 3]\na\n[Context 2]\r\nb\n[context 3]\nc\n"
                           "[context7]\n[context 7] \nd"));
    EXPECT_TRUE(HelpContexts("no topics\n").empty());
}

// The return value still tells whether the topic exists, so a missing topic and a missing file
// both give false. The transcript gets its line in all three cases, because it records the request
// and not the outcome.
TEST_F(Help, UnderAScriptHelpIsOnlyALine) {
    std::ofstream(folder / "x.hlp") << "[context 3]\ntext\n";
    automation::StartScript("");
    EXPECT_TRUE(WinHelp(nullptr, "x.hlp", HELP_CONTEXT, 3));
    EXPECT_FALSE(WinHelp(nullptr, "x.hlp", HELP_CONTEXT, 4));
    EXPECT_FALSE(WinHelp(nullptr, "none.hlp", HELP_CONTEXT, 3));
    EXPECT_EQ(automation::FinishScript(),
              (std::vector<std::string>{"help x.hlp 3", "help x.hlp 4", "help none.hlp 3"}));
}

TEST(ShippedHelp, HasTheTwoTopicsOfTheProgram) {
    auto path = FindHelpFile("setup.hlp"); // beside the program, where the build puts it
    ASSERT_TRUE(path);
    auto configuration = ReadHelpTopic(*path, 2);
    auto changers = ReadHelpTopic(*path, 3);
    ASSERT_TRUE(configuration);
    ASSERT_TRUE(changers);
    // A search backwards from position 0 can match only at the start of the text, so this checks
    // that the topic begins with its title.
    EXPECT_EQ(configuration->rfind("# Tape Drive Configuration", 0), 0u);
    EXPECT_EQ(changers->rfind("# Changer Setup", 0), 0u);
}

// The help is written out: every control of the two dialogs, each refusal of Add by its
// message, what Config changes and how to undo it from the backups.
TEST(ShippedHelp, ExplainsTheControlsTheChecksAndTheUndo) {
    auto path = FindHelpFile("setup.hlp");
    ASSERT_TRUE(path);
    // Pairs a topic number with phrases that must occur in it, letter for letter and in any order.
    // A changed label or message in the program needs the same change here and in the help text.
    struct Case {
        unsigned context;
        std::vector<std::string> phrases;
    };
    for (const Case& c : {
             Case{3,
                  {"Servers", "Changer Type", "Tape Cleaning Cartridge Installed",
                   "Changer SCSI ID", "# Tape Drives in Changer", "Group Name", "Begin Slot",
                   "End Slot", "Add", "Clear", "SCSI Assignments", "Config", "Close", "Help"}},
             Case{2, {"Check the scsi id of the drives", "OK", "Help"}},
             Case{5,
                  {"Changer selected with no type specified", "Cannot use all scsi ids",
                   "No scsi id assigned to the changer",
                   "All drives in changer are not assigned a scsi id",
                   "Each drive should have its own scsi id", "Drive has no group assigned",
                   "Each drive should be in its own group", "Invalid slot range",
                   "Cannot span magazine boundaries",
                   "Drives in changer cannot share slots with other drives"}},
             Case{7,
                  {"mediasvc.cfg", "mediasvc.hsi", "kstop.ncf", "kstop.hsi", "UNLOAD AUTOLDR5",
                   "KVSETUP.INF"}},
             Case{8,
                  {"mediasvc.hsi over mediasvc.cfg", "kstop.hsi over kstop.ncf", "AUTOLDR5.NLM"}},
         }) {
        auto topic = ReadHelpTopic(*path, c.context);
        // Fatal, because the topic is dereferenced in the loop below. The phrases are checked
        // without stopping, so one run lists each one that is absent.
        ASSERT_TRUE(topic) << c.context;
        for (const std::string& phrase : c.phrases)
            EXPECT_NE(std::string::npos, topic->find(phrase)) << c.context << ": " << phrase;
    }
}

} // namespace
} // namespace win::testing
