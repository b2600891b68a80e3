// The command line as one text: arguments quoted where they need it, and split back.
#include "platform/win/kernel/command_words.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

TEST(CommandWords, SplitsWithQuotesAndDoubledQuotes) {
    const struct {
        const char* line;
        Words words;
    } cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"/R JOB.INI /P", {"/R", "JOB.INI", "/P"}},
        {"  /R\t\tJOB.INI  ", {"/R", "JOB.INI"}},
        {"/R \"/tmp/my job.ini\"", {"/R", "/tmp/my job.ini"}},
        {"/R my\" \"job.ini", {"/R", "my job.ini"}},
        {"/S \"A:\\DIR WITH BLANK\\\" /P", {"/S", "A:\\DIR WITH BLANK\\", "/P"}},
        {"\"\"", {""}},
        {"\"say \"\"yes\"\"\"", {"say \"yes\""}},
        {"\"open to the end", {"open to the end"}},
        {"a\\b c", {"a\\b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.words, win::SplitCommandLine(c.line)) << c.line;
}

TEST(CommandWords, JoinedArgumentsSplitBackAsTheyWere) {
    const Words cases[] = {
        {},
        {"/R", "JOB.INI"},
        {"/R", "/tmp/a b/job.ini", "/P"},
        {"", "x"},
        {"tab\there", "quote\"in", "\"", "\"\"", "end\\"},
        {"A:\\DIR\\", "back\\\"slash"},
    };
    // Joining has to write an empty argument as a pair of quotes; otherwise {"", "x"} would come
    // back as {"x"}.
    for (const Words& words : cases)
        EXPECT_EQ(words, win::SplitCommandLine(win::JoinCommandLine(words)));
    // Quotes appear just where an argument needs them.
    EXPECT_EQ("/R JOB.INI", win::JoinCommandLine({"/R", "JOB.INI"}));
    EXPECT_EQ("/R \"a b\" \"\"", win::JoinCommandLine({"/R", "a b", ""}));
}

} // namespace
