// The modes the command line's words choose, and the command lines refused before anything runs.
#include "setup/shell/command_line.h"

#include <gtest/gtest.h>

namespace {

using Kind = RunMode::Kind;
using Words = std::vector<std::string>;

// Options are taken with "/" or "-" and in capitals or small letters. A word that begins with "/"
// or "-" can still be the name an option waits for, as in "-s /tmp/disk" or "/R -job.ini"; the
// next test shows that a known option, as in "/R /P", is not taken that way.
TEST(CommandLine, ChoosesTheMode) {
    // Rows that stop early take the defaults below: no JSON, no generation and no force.
    const struct {
        Words words;
        Kind kind;
        const char* file;
        bool preview;
        bool json = false;
        // -1 stands for no number on the line. 0 cannot serve for that, because "/U SALES 0"
        // really asks for generation 0.
        int generation = -1;
        bool force = false;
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
        {{"/U", "SALES", "/P"}, Kind::Restore, "SALES", true},
        {{"/U", "SALES", "3", "/F"}, Kind::Restore, "SALES", false, false, 3, true},
        {{"-f", "/U", "SALES", "0"}, Kind::Restore, "SALES", false, false, 0, true},
        {{"/U", "SALES", "2", "/P", "--json"}, Kind::Restore, "SALES", true, true, 2},
        // The long forms, "--" before a name, "=" after a long option, "-" for standard input.
        {{"--response-file", "JOB.INI", "--preview"}, Kind::Unattended, "JOB.INI", true},
        {{"--response-file=JOB.INI", "--source", "A:\\"}, Kind::Unattended, "JOB.INI", false},
        {{"/R", "--", "--odd.ini"}, Kind::Unattended, "--odd.ini", false},
        {{"/R", "-", "--json"}, Kind::Unattended, "-", false, true},
        {{"--record", "REC.INI"}, Kind::Record, "REC.INI", false},
        {{"--restore", "SALES", "2", "--force", "--json"},
         Kind::Restore,
         "SALES",
         false,
         true,
         2,
         true},
        {{"/U", "SALES", "--preview", "--json"}, Kind::Restore, "SALES", true, true},
        {{"--show", "*", "--json"}, Kind::Show, "", false, true},
    };
    for (const auto& c : cases) {
        const RunMode mode = ParseCommandLine(c.words);
        SCOPED_TRACE(testing::PrintToString(c.words));
        // With --show the names go to servers and file stays empty. The table has no field for the
        // list, so the one Show row is compared with "*" here.
        if (c.kind == Kind::Show) {
            EXPECT_EQ(std::vector<std::string>{"*"}, mode.servers);
        }
        // A refusal is told through this text, so it has to be empty for a line that is accepted.
        EXPECT_EQ("", mode.error);
        EXPECT_EQ(c.kind, mode.kind);
        EXPECT_EQ(c.file, mode.file);
        EXPECT_EQ(c.preview, mode.preview);
        EXPECT_EQ(c.json, mode.json);
        EXPECT_EQ(c.generation, mode.generation);
        EXPECT_EQ(c.force, mode.force);
    }
}

// The messages are compared whole, so a change of wording in the parser has to be made here too.
// The rows also settle which complaint is made: "/R /P" is about the missing file name, and an
// empty name after /R counts as a missing one.
TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    // One text serves for a clash of two modes and for the same mode given twice: "/R A /R B" gets
    // it just as "/R A /W B" does.
    const std::string modes =
        "give one of /R FILE, --show SERVER..., /W FILE and /U SERVER [N], once";
    // In "/R JOB.INI -- X" the word X is a plain name with no option left to take it, since /R
    // already has its file. "/U SALES 3 4" fails the same way at 4, because /U takes a server and
    // at most one number.
    const struct {
        Words words;
        std::string error;
    } cases[] = {
        {{"/X"}, "unknown option /X (setup --help lists the options)"},
        {{"--verbose"}, "unknown option --verbose (setup --help lists the options)"},
        {{"--net-cfg=A", "--preview=yes"}, "--preview takes no value"},
        {{"--net-cfg"}, "--net-cfg needs the name of a workstation file"},
        {{"--net-cfg="}, "--net-cfg needs the name of a workstation file"},
        {{"--show"}, "--show needs the name of a server (or *)"},
        {{"--show", "--json"}, "--show needs the name of a server (or *)"},
        {{"/R", "JOB.INI", "--", "X"},
         "unexpected X: a name goes after the option it belongs to (setup --help lists them)"},
        {{"--server", "ENG"},
         "--server names the server a response file configures: use it with /R FILE"},
        {{"--show", "ENG", "/P"},
         "/P previews a response file or a restore: use it with /R FILE or /U SERVER"},
        {{"--show", "ENG", "/S", "A:\\"}, "/S FOLDER cannot be used with --show SERVER..."},
        {{"--net-cfg", "A", "--net-cfg", "B"}, "give --net-cfg FILE once"},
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
        {{"/R", "A", "/W", "B"}, modes},
        {{"/R", "A", "/R", "B"}, modes},
        {{"--show", "A", "--restore", "B"}, modes},
        {{"/P"}, "/P previews a response file or a restore: use it with /R FILE or /U SERVER"},
        {{"/W", "REC.INI", "/P"},
         "/P previews a response file or a restore: use it with /R FILE or /U SERVER"},
        {{"/F"},
         "/F lets a restore replace files changed since the last run: use it with /U SERVER"},
        {{"/R", "JOB.INI", "/F"},
         "/F lets a restore replace files changed since the last run: use it with /U SERVER"},
        {{"/U", "SALES", "123456"}, "/U SERVER N: no generation has the number 123456"},
        {{"/U", "SALES", "3", "4"},
         "unexpected 4: a name goes after the option it belongs to (setup --help lists them)"},
        {{"--json"},
         "--json reports on a run, a restore or a server: use it with /R FILE, /U "
         "SERVER or --show SERVER..."},
        {{"/W", "REC.INI", "--json"},
         "--json reports on a run, a restore or a server: use it "
         "with /R FILE, /U SERVER or --show SERVER..."},
    };
    // Just the error is compared. What the other fields hold after a refusal is not settled here,
    // so code that uses a RunMode should look at error first.
    for (const auto& c : cases)
        EXPECT_EQ(c.error, ParseCommandLine(c.words).error) << testing::PrintToString(c.words);
}

// The read-only view of servers and the server a response file's run is for.
TEST(CommandLine, TakesTheServersToShowAndTheServerOfARun) {
    // --show goes on taking names until the next option: "SALES ENG --json" gives two servers and
    // switches JSON on. --server may stand before or after the /R it belongs to, so whether it
    // fits can be judged only once the whole line is read.
    const struct {
        Words words;
        Kind kind;
        // servers belongs to --show and server to --server. They are separate fields, and the one
        // not used stays empty.
        Words servers;
        const char* server;
        bool json;
    } cases[] = {
        {{"--show", "SALES"}, Kind::Show, {"SALES"}, "", false},
        {{"--show", "SALES", "ENG", "--json"}, Kind::Show, {"SALES", "ENG"}, "", true},
        {{"--json", "--show", "*"}, Kind::Show, {"*"}, "", true},
        {{"/R", "JOB.INI", "--server", "ENG"}, Kind::Unattended, {}, "ENG", false},
        {{"--server", "ENG", "/R", "JOB.INI", "/P", "--json"}, Kind::Unattended, {}, "ENG", true},
    };
    for (const auto& c : cases) {
        const RunMode mode = ParseCommandLine(c.words);
        SCOPED_TRACE(testing::PrintToString(c.words));
        EXPECT_EQ("", mode.error);
        EXPECT_EQ(c.kind, mode.kind);
        EXPECT_EQ(c.servers, mode.servers);
        EXPECT_EQ(c.server, mode.server);
        EXPECT_EQ(c.json, mode.json);
    }
    // In "--show SALES /R JOB.INI" the list of servers ends at /R, so the line fails as two modes
    // instead of asking for servers called /R and JOB.INI.
    const struct {
        Words words;
        const char* error;
    } refused[] = {
        {{"--show"}, "--show needs the name of a server (or *)"},
        {{"--show", "--json"}, "--show needs the name of a server (or *)"},
        {{"--show", "SALES", "/R", "JOB.INI"},
         "give one of /R FILE, --show SERVER..., /W FILE and /U SERVER [N], once"},
        {{"--show", "SALES", "/P"},
         "/P previews a response file or a restore: use it with /R FILE or /U SERVER"},
        {{"/R", "JOB.INI", "--server"}, "--server needs the name of a server"},
        {{"/U", "SALES", "--server", "ENG"},
         "--server names the server a response file configures: use it with /R FILE"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(c.error, ParseCommandLine(c.words).error) << testing::PrintToString(c.words);
}

// --net-cfg names the workstation file in every mode; --server and --show take their names;
// --help, -h, /? and --version answer anywhere on the line, but not as the name after "--".
TEST(CommandLine, NamesTheWorkstationFileServersAndAsksForHelp) {
    // "/etc/N.CFG" begins with "/" as an option does, yet --net-cfg takes it as its file name.
    RunMode mode = ParseCommandLine({"/R", "J.INI", "--server", "ENG", "--net-cfg", "/etc/N.CFG"});
    EXPECT_EQ("", mode.error);
    EXPECT_EQ("ENG", mode.server);
    EXPECT_EQ("/etc/N.CFG", mode.netCfg);
    // "--" holds to the end of the line: the "--json" after it becomes the fourth server, and so
    // the JSON switch stays off.
    mode = ParseCommandLine({"--show", "ENG", "SALES", "--", "-odd", "--json"});
    EXPECT_EQ("", mode.error);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Words{"ENG", "SALES", "-odd", "--json"}), mode.servers);
    EXPECT_FALSE(mode.json);
    // Help is looked for in the bare words, not in a parsed RunMode, and it is found after a
    // complete "/R J.INI" as well.
    for (const Words& words : {Words{"--help"}, Words{"/R", "J.INI", "-h"}, Words{"-?"}})
        EXPECT_TRUE(AsksForUsage(words)) << testing::PrintToString(words);
    // Here "--help" is the name of the response file.
    EXPECT_FALSE(AsksForUsage({"/R", "--", "--help"}));
    EXPECT_TRUE(AsksForVersion({"/U", "ENG", "--version"}));
    // The two questions are kept apart: asking for help is not asking for the version.
    EXPECT_FALSE(AsksForVersion({"--help"}));
}

} // namespace
