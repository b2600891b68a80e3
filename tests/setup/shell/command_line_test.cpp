// The modes the command line's words choose, and the command lines refused before anything runs.
#include "setup/shell/command_line.h"

#include <gtest/gtest.h>

namespace {

using Kind = RunMode::Kind;
using Words = std::vector<std::string>;

// Options count in either case and with a slash or a dash, and their order is free: /P may stand
// before /R. Adding /S changes neither the mode nor the file. "-job.ini" after /R is taken as a
// name although it starts with a dash.
TEST(CommandLine, ChoosesTheMode) {
    const struct {
        Words words;
        Kind kind;
        const char* file;
        bool preview;
        // Defaults to false, so that just the rows with --json need to give it.
        bool json = false;
    } cases[] = {
        {{}, Kind::Dialog, "", false},
        {{"/S", "A:\\"}, Kind::Dialog, "", false},
        {{"-s", "/tmp/disk"}, Kind::Dialog, "", false},
        {{"/R", "JOB.INI"}, Kind::Unattended, "JOB.INI", false},
        {{"-r", "/tmp/job.ini", "/p"}, Kind::Unattended, "/tmp/job.ini", true},
        {{"/P", "/R", "my job.ini"}, Kind::Unattended, "my job.ini", true},
        {{"/R", "-job.ini"}, Kind::Unattended, "-job.ini", false},
        {{"/R", "JOB.INI", "/S", "A:\\DISK"}, Kind::Unattended, "JOB.INI", false},
        {{"/W", "REC.INI"}, Kind::Record, "REC.INI", false},
        {{"/u", "SALES"}, Kind::Restore, "SALES", false},
        {{"/R", "JOB.INI", "--json"}, Kind::Unattended, "JOB.INI", false, true},
        {{"--json", "/R", "JOB.INI", "/P"}, Kind::Unattended, "JOB.INI", true, true},
    };
    for (const auto& c : cases) {
        const RunMode mode = ParseCommandLine(c.words);
        // Names the row's words in the message of any check that fails below it.
        SCOPED_TRACE(testing::PrintToString(c.words));
        EXPECT_EQ("", mode.error);
        EXPECT_EQ(c.kind, mode.kind);
        EXPECT_EQ(c.file, mode.file);
        EXPECT_EQ(c.preview, mode.preview);
        EXPECT_EQ(c.json, mode.json);
    }
}

// Each row must give exactly one text. A word that is itself an option is not taken as a name, so
// "/R /P" complains of the missing file and not of /P. An empty name counts as missing too.
// Repeating /R gets the same text as mixing it with /W, and /P or --json without /R is refused
// even when another mode was chosen.
TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    const struct {
        Words words;
        const char* error;
    } cases[] = {
        {{"/X"}, "unknown option /X (setup --help lists the options)"},
        {{"--version"}, "unknown option --version (setup --help lists the options)"},
        {{"/R", "JOB.INI", "-q"}, "unknown option -q (setup --help lists the options)"},
        {{"JOB.INI"},
         "unexpected JOB.INI: a name goes after the option it belongs to (setup --help lists "
         "them)"},
        {{"/R", "A.INI", "B.INI"},
         "unexpected B.INI: a name goes after the option it belongs to (setup --help lists "
         "them)"},
        {{"/R"}, "/R needs the name of a response file"},
        {{"/R", "/P"}, "/R needs the name of a response file"},
        {{"/R", ""}, "/R needs the name of a response file"},
        {{"/W", "--json"}, "/W needs the name of a response file"},
        {{"/U"}, "/U needs the name of a server"},
        {{"/S"}, "/S needs the name of a folder"},
        {{"/S", "A:\\", "/S", "B:\\"}, "give /S FOLDER once"},
        {{"/R", "A", "/W", "B"}, "give one of /R FILE, /W FILE and /U SERVER, once"},
        {{"/R", "A", "/R", "B"}, "give one of /R FILE, /W FILE and /U SERVER, once"},
        {{"/P"}, "/P previews a response file: use it with /R FILE"},
        {{"/W", "REC.INI", "/P"}, "/P previews a response file: use it with /R FILE"},
        {{"--json"}, "--json reports on a response file's run: use it with /R FILE"},
        {{"/U", "SALES", "--json"}, "--json reports on a response file's run: use it with /R FILE"},
    };
    // The words are printed on failure because several rows share the same error text.
    for (const auto& c : cases)
        EXPECT_EQ(c.error, ParseCommandLine(c.words).error) << testing::PrintToString(c.words);
}

} // namespace
