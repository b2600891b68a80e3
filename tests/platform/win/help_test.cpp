// WinHelp's stand-in: the help file format, where the file is found, and the shipped help.
#include "platform/win/user/help.h"
#include "window_test_env.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace win::testing {
namespace {

// Each test works in its own folder, named after the process so that parallel runs do not meet. It
// is made the working directory because the help files are asked for by bare name.
class Help : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("help_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        saved = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        // The old directory comes back first, so that the process does not stand in a folder that
        // is being removed.
        std::filesystem::current_path(saved);
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder, saved;
};

TEST_F(Help, TopicsRunFromTheirHeaderToTheNext) {
    // The two topics differ in line ends and in the case of "context". Neither the carriage
    // returns nor the blank line before the next header may show up in the text.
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
    // A plain open for reading waits on a pipe that has no writer, so a reader that did not look
    // at the kind of file first would hang here.
    ASSERT_EQ(0, ::mkfifo((folder / "PIPE.HLP").c_str(), 0600));
    {
        std::ofstream huge(folder / "HUGE.HLP");
        huge << "[context 3]\ntext\n";
    }
    // The file grows to 4 GiB while its topic stays at the very start, so it is the size that must
    // rule it out.
    std::filesystem::resize_file(folder / "HUGE.HLP", uintmax_t(1) << 32);
    for (const char* name : {"PIPE.HLP", "HUGE.HLP"})
        EXPECT_FALSE(ReadHelpTopic((folder / name).string(), 3)) << name;
}

TEST_F(Help, UnderAScriptHelpIsOnlyALine) {
    std::ofstream(folder / "x.hlp") << "[context 3]\ntext\n";
    automation::StartScript("");
    EXPECT_TRUE(WinHelp(nullptr, "x.hlp", HELP_CONTEXT, 3));
    EXPECT_FALSE(WinHelp(nullptr, "x.hlp", HELP_CONTEXT, 4));
    EXPECT_FALSE(WinHelp(nullptr, "none.hlp", HELP_CONTEXT, 3));
    // All three calls leave a line, the failed ones too; the result alone tells whether the topic
    // was found.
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
    // rfind from position 0 tests whether the text starts with the heading.
    EXPECT_EQ(configuration->rfind("# Tape Drive Configuration", 0), 0u);
    EXPECT_EQ(changers->rfind("# Changer Setup", 0), 0u);
}

} // namespace
} // namespace win::testing
