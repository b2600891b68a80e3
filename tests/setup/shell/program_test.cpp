// The built setup program, run as a separate process on throw-away networks with scripts: every
// way it starts and ends.
#include "tests/support/network_fixture.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

using test_support::NetworkFixture;
using test_support::ProgramRun;
using test_support::RunSetup;
using Strings = std::vector<std::string>;

// The steps that leave a dialog whose setup is not completed: closing it brings up the exit
// question, and yes lets it end. Tests add this after their own steps.
const char* const closeWithYes = "close\nanswer yes\n";

// SALES and ENG carry the backup server, ACCT does not; the installation disk is A:.
void ThreeServers(NetworkFixture& net) {
    // Both servers get the same home file and a configuration in the NLM folder below the home
    // directory it names. ACCT has the PUBLIC folder but no home file, which is what makes it a
    // server without the backup server. No default server is set here; the tests add one where
    // they need it, and the test for the missing default connection relies on its absence.
    for (const char* name : {"SALES", "ENG"})
        net.Server(name)
            .Volume("SYS")
            .File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE")
            .File("KEELVANE\\NLM\\mediasvc.cfg", "[NLM]\r\nNLM1=standard group-T scsiid-2\r\n")
            .Dir("PUBLIC\\DOS")
            .Dir("SYSTEM");
    net.Server("ACCT").Volume("SYS").Dir("PUBLIC");
    net.Attached({"SALES", "ENG", "ACCT"})
        .Drive('F', "SALES/SYS:\\")
        .Drive('Z', "SALES/SYS:\\PUBLIC")
        .Drive('Y', "SALES/SYS:\\PUBLIC\\DOS")
        .LocalDrive('A', "removable", "disk")
        .CurrentDrive('A');
}

// Writes the network out just before the run, so a test can go on describing it up to this call.
// The program name stays empty except in the tests that run a copy from another folder.
ProgramRun RunProgram(NetworkFixture& net, const std::string& script,
                      const std::vector<std::string>& arguments = {},
                      const std::string& program = "") {
    return RunSetup(net.Write(), script, net.Root() + "/disk", arguments, program);
}

} // namespace

TEST(SetupProgram, ShowsTheDialogAndEndsWhenClosed) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    // Three steps try to leave, but two questions come up: the escape key and the click on 1026
    // together lead to one. It is answered no, and the dialog is still there for closeWithYes to
    // close.
    ProgramRun run =
        RunProgram(net, std::string("key escape\nclick 1026\nanswer no\n") + closeWithYes);
    EXPECT_EQ(0, run.status) << run.errors;
    // The whole transcript is compared, so one box too many fails as well. "\\n" is a backslash
    // and an n: the transcript keeps the line breaks of a message in that form, and one message
    // stays one entry.
    EXPECT_EQ((Strings{"dialog 1001 open",
                       "message 0x24 Changer setup has not been completed !\\nDo you want to "
                       "exit? -> no",
                       "message 0x24 Changer setup has not been completed !\\nDo you want to "
                       "exit? -> yes",
                       "dialog 1001 end 2"}),
              run.transcript);
}

TEST(SetupProgram, WithoutADefaultConnectionItSaysSoTwiceAndEnds) {
    NetworkFixture net;
    ThreeServers(net);
    // The words after "answer ok" are the opening of the box expected, so the two steps also
    // settle the order of the boxes.
    ProgramRun run = RunProgram(net, "answer ok You must have at least one default connection\n"
                                     "answer ok You are currently not logged on\n");
    EXPECT_EQ(0, run.status) << run.errors;
    // The four entries are the opening, two boxes and the end. ASSERT stops the test here because
    // back() must not be called on an empty vector.
    ASSERT_EQ(4u, run.transcript.size());
    EXPECT_EQ("dialog 1001 end 0", run.transcript.back());
}

TEST(SetupProgram, WithoutABackupServerItEnds) {
    NetworkFixture net;
    // ThreeServers will not do here, since its SALES and ENG have home files. The workstation does
    // have a default connection, but to a server without the backup server.
    net.Server("ACCT").Volume("SYS").Dir("PUBLIC");
    net.DefaultServer("ACCT").Attached({"ACCT"}).LocalDrive('A', "removable", "disk");
    ProgramRun run = RunProgram(net, "answer ok You are currently not logged on to any Keelvane\n");
    EXPECT_EQ(0, run.status) << run.errors;
    EXPECT_EQ((Strings{"dialog 1001 open",
                       "message 0x10 You are currently not logged on to any Keelvane servers "
                       "!\\nLogin to an Keelvane server and restart the installation. -> ok",
                       "dialog 1001 end 0"}),
              run.transcript);
}

TEST(SetupProgram, AnActiveBackupServerAtStartIsANotice) {
    NetworkFixture net;
    ThreeServers(net);
    // Value 2 with one holder is what the activity check takes for a running backup server. The
    // default server SALES is idle, so the notice shows that the program looks beyond the default
    // server.
    net.DefaultServer("SALES").Semaphore("ENG", "K50State", 2, 1); // ENG sorts first
    // The notice does not end the program: unlike in the two tests before, the dialog goes on and
    // has to be closed by the script.
    ProgramRun run =
        RunProgram(net, std::string("answer ok Cannot install changer option\n") + closeWithYes);
    EXPECT_EQ(0, run.status) << run.errors;
    // Entry 1 follows "dialog 1001 open". If the transcript is shorter, at() throws and the test
    // fails instead of reading past the end.
    EXPECT_EQ("message 0x40 Cannot install changer option while Keelvane is activated "
              "!\\nDeactivate Keelvane before continuing with the installation. -> ok",
              run.transcript.at(1));
}

TEST(SetupProgram, WithoutItsResourceLibraryItEndsWithMinusOneAndNoWindow) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    // The program alone in a folder: no HALVUI.DLL beside it, in the disk folder or on PATH.
    const std::string alone = net.Root() + "/alone";
    std::filesystem::create_directories(alone);
    // Both programs are copied and the library is not, so HALVUI.DLL is what they lack.
    for (const char* program : {"/setup", "/setup-dialog"})
        std::filesystem::copy_file(test_support::ProgramFolder() + program, alone + program);
    ProgramRun run = RunProgram(net, "", {}, alone + "/setup");
    // An exit status holds eight bits, so -1 arrives as 255.
    EXPECT_EQ(255, run.status) << run.errors;
    EXPECT_TRUE(run.transcript.empty());
    // No window, but a word on standard error: what is missing and where it was looked for.
    EXPECT_NE(std::string::npos, run.errors.find("setup: cannot load the library HALVUI.DLL: it "
                                                 "is neither beside the program (" +
                                                 alone + ")"))
        << run.errors;
}

TEST(SetupProgram, ADamagedResourceLibraryIsNamedWithWhatIsWrong) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    const std::string alone = net.Root() + "/alone";
    std::filesystem::create_directories(alone);
    for (const char* program : {"/setup", "/setup-dialog"})
        std::filesystem::copy_file(test_support::ProgramFolder() + program, alone + program);
    // value() throws when the built library cannot be read, which ends the test before a damaged
    // copy is made from nothing.
    const std::string library =
        test_support::ReadHostFile(test_support::ProgramFolder() + "/HALVUI.DLL").value();
    struct Case {
        std::string bytes;
        const char* reason;
    };
    // The first row keeps the front half of a real library, so its opening bytes are right and its
    // length is what is wrong. The last row is "MZ" and 62 zero bytes, 64 in all, the size of the
    // header a Windows file starts with: the test for MZ passes, and the PE header is what is not
    // found.
    const Case cases[] = {
        {library.substr(0, library.size() / 2), "it is cut short"},
        {"not a library\n", "it is not a Windows program or library (no MZ header)"},
        {"MZ" + std::string(62, '\0'), "it has no PE header"},
    };
    for (const Case& c : cases) {
        test_support::WriteHostFile(alone + "/HALVUI.DLL", c.bytes);
        ProgramRun run = RunProgram(net, "", {}, alone + "/setup");
        EXPECT_EQ(255, run.status) << c.reason;
        EXPECT_TRUE(run.transcript.empty()) << c.reason;
        // A library that was found is named with its folder and the reason. When none is found, as
        // in the test before, the message tells the places searched instead.
        EXPECT_NE(std::string::npos, run.errors.find("setup: cannot load the library " + alone +
                                                     "/HALVUI.DLL: " + c.reason))
            << run.errors;
    }
    // A library the user may not read (root reads every file, so only for others).
    if (::geteuid() != 0) {
        // A whole library takes the place of the last damaged one, so the permission is the one
        // thing wrong. Without overwrite_existing, copy_file would fail on the file already there.
        std::filesystem::copy_file(test_support::ProgramFolder() + "/HALVUI.DLL",
                                   alone + "/HALVUI.DLL",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(alone + "/HALVUI.DLL", std::filesystem::perms::none);
        ProgramRun run = RunProgram(net, "", {}, alone + "/setup");
        EXPECT_EQ(255, run.status);
        EXPECT_NE(std::string::npos, run.errors.find(alone + "/HALVUI.DLL: Permission denied"))
            << run.errors;
        std::filesystem::permissions(alone + "/HALVUI.DLL", std::filesystem::perms::owner_all);
    }
}

TEST(SetupProgram, HelpAndQuestionMarkPrintTheUsageWithoutAnyDisplay) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    for (const char* word : {"--help", "/?", "-h"}) {
        // The last argument changes the environment of the program: a bare name removes the
        // variable, and NAME=value sets it. With QT_QPA_PLATFORM removed, nothing chooses a
        // platform that works without a display, so the usage has to come out without needing one.
        ProgramRun run = test_support::RunSetup(net.Write(), "", net.Root() + "/disk", {word}, "",
                                                60, {"QT_QPA_PLATFORM"});
        EXPECT_EQ(0, run.status) << word << run.errors;
        EXPECT_EQ("", run.errors) << word;
        EXPECT_TRUE(run.transcript.empty()) << word;
        // With position 0, rfind looks at the start of the output alone, so the result is 0 just
        // when the usage opens with these lines.
        EXPECT_EQ(0u,
                  run.output.rfind("Usage: setup [/S FOLDER] [--net-cfg FILE] [/W FILE]\n"
                                   "       setup /R FILE [/S FOLDER] [/P] [--json] [--server NAME] "
                                   "[--net-cfg FILE]\n"
                                   "       setup /U SERVER [N] [/S FOLDER] [/P] [--json] [/F] "
                                   "[--net-cfg FILE]\n"
                                   "       setup --show SERVER... [--json] [--net-cfg FILE]\n"
                                   "       setup --help\n"
                                   "       setup --version\n",
                                   0))
            << run.output;
        // These parts may stand anywhere after the opening lines. A new option in the usage does
        // not break the check, but dropping one of these does.
        for (const char* part : {"/S, --source FOLDER",
                                 "/R, --response-file FILE",
                                 "/P, --preview",
                                 "--json",
                                 "/W, --record FILE",
                                 "/U, --restore SERVER [N]",
                                 "/F, --force",
                                 "--server NAME",
                                 "--show SERVER...",
                                 "--net-cfg FILE",
                                 "/?, --help, -h",
                                 "--version",
                                 "NET_CFG",
                                 "XDG_CONFIG_HOME",
                                 "UI_SCRIPT",
                                 "UI_TRANSCRIPT",
                                 "UI_SCREENSHOT",
                                 "Exit status:",
                                 "Examples:",
                                 "See also:",
                                 "changer-setup-net.cfg(5)"})
            EXPECT_NE(std::string::npos, run.output.find(part)) << word << ": " << part;
        // Every status the program ends with is told.
        for (int status : {0, 1, 2, 3, 4, 5, 130, 141, 143, 255})
            EXPECT_NE(std::string::npos, run.output.find("\n  " + std::to_string(status)))
                << status;
    }
    // --version answers whatever else the line holds, as --help does.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--version"}, {"/R", "JOB.INI", "--version"}}) {
        // This test writes no JOB.INI, and still the status must be 0: the version is printed
        // without the run being made.
        ProgramRun run = test_support::RunSetup(net.Write(), "", net.Root() + "/disk", words, "",
                                                60, {"QT_QPA_PLATFORM"});
        EXPECT_EQ(0, run.status) << run.errors;
        // "2." leaves the rest of the version open, so a later 2.x needs no change here.
        EXPECT_EQ(0u, run.output.find("setup (Keelvane Changer Option) 2.")) << run.output;
        EXPECT_EQ(2u, test_support::Lines(run.output).size()) << run.output;
    }
}

TEST(SetupProgram, NoUsableDisplayIsSaidWithTheWaysOutInsteadOfAnAbort) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    int number = 90; // the first display number with no X server behind it
    // The X server of display N has its socket at /tmp/.X11-unix/XN. If X90 and X91 exist, the
    // loop ends with 92.
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    const std::string gone = ":" + std::to_string(number);
    struct Case {
        std::vector<std::string> changes;
        std::string reason;
    };
    // In the first row the script is still there, but DISPLAY names a server that cannot answer.
    // The two rows keep apart a display that fails and a display that was never named, which the
    // user puts right in different ways.
    const Case cases[] = {
        {{"QT_QPA_PLATFORM", "DISPLAY=" + gone}, "could not connect to display " + gone},
        // No script, so no offscreen platform either.
        {{"QT_QPA_PLATFORM", "UI_SCRIPT"}, "DISPLAY is not set"},
    };
    for (const Case& c : cases) {
        ProgramRun run = test_support::RunSetup(net.Write(), closeWithYes, net.Root() + "/disk", {},
                                                "", 60, c.changes);
        // The program ends with a status of its own, 5, which the usage lists, and not through the
        // signal of an abort.
        EXPECT_EQ(5, run.status) << run.errors;
        EXPECT_NE(std::string::npos, run.errors.find("setup: no usable display: " + c.reason))
            << run.errors;
        EXPECT_NE(std::string::npos, run.errors.find("QT_QPA_PLATFORM=offscreen")) << run.errors;
        // "Reinstalling" belongs to the text Qt prints before it aborts for want of a platform
        // plugin. Its absence shows that the program notices the missing display before Qt gets
        // that far.
        EXPECT_EQ(std::string::npos, run.errors.find("Reinstalling")) << run.errors;
    }
}

// Started where XDG_RUNTIME_DIR is unset (cron, sudo), the dialog's run prints nothing of Qt's
// on standard error: the folder Qt takes instead serves as well.
TEST(SetupProgram, NoStrayNotesWithoutARuntimeFolder) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    ProgramRun run = test_support::RunSetup(net.Write(), closeWithYes, net.Root() + "/disk", {}, "",
                                            60, {"XDG_RUNTIME_DIR"});
    EXPECT_EQ(0, run.status) << run.errors;
    // Compared as a whole, so a single line from Qt or from the program itself is enough to fail.
    EXPECT_EQ("", run.errors);
}

namespace {

// Makes one text of the entries, so that a single find covers the whole transcript. The last entry
// gets its line break too.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

TEST(SetupProgram, WithoutAWorkstationFileItSaysSoInOneLine) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    const std::string nowhere = net.Root() + "/nowhere/NET.CFG";
    const std::string home = net.Root() + "/home";
    // The places stand in the order of the search: the folder the program starts in, the user's
    // settings, the system's. HOME is pointed into the network's own folder for the run, so the
    // real settings of whoever runs the test play no part.
    const std::string places = net.Root() + "/disk/NET.CFG, " + home +
                               "/.config/changer-setup/NET.CFG or /etc/changer-setup/NET.CFG";
    // HOME can be redirected but this path is fixed, and a file there would be found, so the test
    // gives way to it.
    if (std::filesystem::exists("/etc/changer-setup/NET.CFG"))
        GTEST_SKIP() << "this machine has /etc/changer-setup/NET.CFG";
    struct Case {
        std::string change;
        std::string line; // on standard error
        std::string box;  // the one message box
    };
    const std::string noNetwork = "; the workstation has no network connection";
    // The hint on how to name a file is added when NET_CFG names none. When it names a file that
    // is missing, as in the third row, the line ends after noNetwork.
    const std::string namesOne = noNetwork + " (--net-cfg FILE or NET_CFG=FILE names one)\n";
    const std::string lookedFor =
        "No workstation file was found !\\nLooked for " + places +
        ".\\n\\nFrom a desktop, put it in one of the last two places "
        "(/etc/changer-setup/NET.CFG serves every user) and start again. From a shell, name it "
        "with --net-cfg FILE or NET_CFG=FILE. -> ok";
    // The rows are NET_CFG unset, empty, and naming a file that is not there. The first two share
    // one box and differ in a few words on standard error; the third speaks of the named file
    // alone in both.
    const Case cases[] = {
        {"NET_CFG",
         "netware: no workstation file: NET_CFG is not set and there is no " + places + namesOne,
         lookedFor},
        {"NET_CFG=",
         "netware: no workstation file: NET_CFG is empty and there is no " + places + namesOne,
         lookedFor},
        {"NET_CFG=" + nowhere,
         "netware: " + nowhere + ": cannot read the workstation file: it does not exist" +
             noNetwork + "\n",
         "The workstation file " + nowhere + " cannot be used !\\nIt does not exist."},
    };
    for (const Case& c : cases) {
        ProgramRun run =
            test_support::RunSetup(net.Write(), "answer ok\n", net.Root() + "/disk", {}, "", 60,
                                   {c.change, "HOME=" + home, "XDG_CONFIG_HOME"});
        // The one box says where the file was looked for and what to do from a desktop.
        ASSERT_EQ(3u, run.transcript.size()) << testing::PrintToString(run.transcript);
        // Entry 1 is the box, between the opening and the end of the dialog. A result of 0 means
        // that the entry starts with this text, so what follows it is left open.
        EXPECT_EQ(0u, run.transcript[1].find("message 0x10 " + c.box)) << run.transcript[1];
        EXPECT_EQ(0, run.status) << c.change << run.errors;
        std::string said; // Qt's own notes aside
        std::istringstream lines(run.errors);
        // Lines that open with "QStandardPaths:" are dropped and the others put together again
        // with their line breaks. The comparison after the loop then accepts exactly the one line
        // expected from the program.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("QStandardPaths:", 0) != 0)
                said += line + "\n";
        EXPECT_EQ(c.line, said) << c.change;
    }
}

// The workstation file where an administrator puts it: named on the command line, by NET_CFG,
// in the folder the program starts in, in the user's settings (XDG_CONFIG_HOME, else
// ~/.config), each before the next: the one found is read, and a broken file in every later
// place is not.
TEST(SetupProgram, TheWorkstationFileIsFoundWhereAnAdministratorPutsIt) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    const std::string root = net.Root();
    // Folders named whole, so that the file serves from any place.
    std::string text = *test_support::ReadHostFile(net.Write());
    // In the written file the network folders follow "=" and the disk folder follows a space. The
    // search includes that character, so a folder already made whole, which follows "/", is not
    // found again. With the root "/tmp/n", "=network/SALES" becomes "=/tmp/n/network/SALES".
    for (const std::string folder : {"network/", "disk"}) {
        const std::string relative = (folder == "disk" ? " " : "=") + folder;
        for (size_t at = text.find(relative); at != std::string::npos;
             at = text.find(relative, at + root.size()))
            text.insert(at + 1, root + "/");
    }
    // The index is the rank in the search, and the conditions below rely on it: 0 is --net-cfg, 1
    // is NET_CFG, 2 the folder the program starts in, 3 XDG_CONFIG_HOME and 4 ~/.config. A new
    // place has to go in at its rank, and those conditions have to move with it.
    const std::vector<std::string> places = {
        root + "/named.cfg", root + "/env.cfg", root + "/disk/NET.CFG",
        root + "/config/changer-setup/NET.CFG", root + "/home/.config/changer-setup/NET.CFG"};
    for (size_t found = 0; found < places.size(); ++found) {
        SCOPED_TRACE(places[found]);
        // With found at 2, places 0 and 1 are removed, 2 gets the good text, and 3 and 4 get a
        // file that would be rejected. A clean run then shows both that the search gets as far as
        // 2 and that it stops there.
        for (size_t i = 0; i < places.size(); ++i) {
            // A pass before this one may have left a file here. remove does nothing when there is
            // none.
            std::filesystem::remove(places[i]);
            if (i < found)
                continue;
            std::filesystem::create_directories(std::filesystem::path(places[i]).parent_path());
            test_support::WriteHostFile(places[i], i == found ? text : "[Bogus]\r\n");
        }
        std::vector<std::string> arguments;
        if (found == 0)
            arguments = {"--net-cfg", places[0]};
        std::vector<std::string> environment = {"HOME=" + root + "/home"};
        // NET_CFG names env.cfg in passes 0 and 1. In pass 0 that file is the broken one, so
        // --net-cfg has to win over it. Later passes unset the variable so that the search goes on
        // to the folders.
        environment.push_back(found <= 1 ? "NET_CFG=" + places[1] : "NET_CFG");
        // In pass 3 both settings folders have a file and the one in ~/.config is broken, so
        // XDG_CONFIG_HOME has to come first. Pass 4 unsets it, and ~/.config takes its place.
        environment.push_back(found == 4 ? "XDG_CONFIG_HOME"
                                         : "XDG_CONFIG_HOME=" + root + "/config");
        ProgramRun run = test_support::RunSetup(places[found], closeWithYes, root + "/disk",
                                                arguments, "", 60, environment);
        EXPECT_EQ(0, run.status) << run.errors;
        // The status would not tell: a workstation file that is missing or rejected also ends with
        // 0. What gives it away is the "message 0x10" box and the "netware:" line.
        EXPECT_EQ(std::string::npos, Joined(run.transcript).find("message 0x10"))
            << testing::PrintToString(run.transcript);
        EXPECT_EQ(std::string::npos, run.errors.find("netware:")) << run.errors;
    }
    // The long form with its name after '='.
    ProgramRun run = test_support::RunSetup(places[4], closeWithYes, root + "/disk",
                                            {"--net-cfg=" + places[4]}, "", 60, {"NET_CFG"});
    // The last pass left the good text in places[4], so the file can be used once more.
    EXPECT_EQ(0, run.status) << run.errors << testing::PrintToString(run.transcript);
}

TEST(SetupProgram, AFailingFrameEndsSilently) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    ProgramRun run = RunProgram(net, "", {"/S", "Q:\\NOWHERE"}); // the source folder is not there
    // The failure shows in neither the status nor a box: the program ends with 0, and the
    // transcript stays empty because no dialog was opened.
    EXPECT_EQ(0, run.status) << run.errors;
    EXPECT_TRUE(run.transcript.empty());
}

TEST(SetupProgram, AScriptThatDoesNotFitEndsWithThree) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    // After closeWithYes the dialog is gone, so the click has nothing left to act on. A step left
    // over counts as an error and is not passed over.
    ProgramRun run = RunProgram(net, std::string(closeWithYes) + "click 1026\n");
    EXPECT_EQ(3, run.status);
    // The complaint is the last entry of the transcript and opens with "error: ".
    EXPECT_EQ(0u, run.transcript.back().rfind("error: ", 0));
}

// A workstation file the client rejects, or a missing one, never stops the program: one line on
// standard error names the file, the line and what is wrong, and the program goes on as a
// workstation without a network.
TEST(SetupProgram, ARejectedWorkstationFileLeavesAWorkstationWithoutANetwork) {
    const struct {
        std::optional<std::string> text; // nothing: the file named is not there
        const char* error;
    } cases[] = {
        {"[Workstation]\nDefaultServr=SALES\n", "NET.CFG:2: "},
        {"[Workstation]\nDefaultServer=NOPE\n[Servers]\nSALES=network/SALES\n", "NET.CFG:2: "},
        {"\x01\x02garbage\xff\n[[[\n", "NET.CFG:1: "},
        {std::string("[Workstation]\nDefault\0Server=SALES\n", 35), "NET.CFG:2: "},
        {std::nullopt, "NET.CFG: cannot read the workstation file: it does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        NetworkFixture net;
        ThreeServers(net);
        const std::string netCfg = net.Write();
        // The good file that Write made is taken away first. The row without a text leaves it at
        // that, and the others put their own in its place.
        std::filesystem::remove(netCfg);
        if (c.text)
            test_support::WriteHostFile(netCfg, *c.text);
        // The message box names the file and what is wrong, where 1023 said nothing of it; it is
        // the only box.
        ProgramRun run =
            RunSetup(netCfg, "answer ok The workstation file \n", net.Root() + "/disk");
        EXPECT_EQ(0, run.status) << run.errors;
        EXPECT_EQ("dialog 1001 end 0", run.transcript.back());
        const std::string box = Joined(run.transcript);
        if (c.text)
            EXPECT_NE(std::string::npos, box.find(netCfg + " cannot be used !\\nLine " +
                                                  std::string(1, c.error[8]) + ": "))
                << box;
        else
            EXPECT_NE(std::string::npos,
                      box.find(netCfg + " cannot be used !\\nIt does not exist."))
                << box;
        // The full path and the shorter text with the line number are looked for separately, as
        // the table cannot know the folder of the network.
        EXPECT_NE(std::string::npos, run.errors.find("netware: " + netCfg)) << run.errors;
        EXPECT_NE(std::string::npos, run.errors.find(c.error)) << run.errors;
        EXPECT_NE(std::string::npos, run.errors.find("the workstation has no network connection"));
    }
}

// A run that shows no window is made in a process that loads no window system: the loader's
// own account of the libraries it loads (LD_DEBUG) names none of Qt's, where the dialog's run
// loads Qt's widgets.
TEST(SetupProgram, ARunWithoutAWindowLoadsNoWindowSystem) {
    NetworkFixture net;
    ThreeServers(net);
    net.DefaultServer("SALES");
    const std::string disk = net.Root() + "/disk";
    std::filesystem::create_directories(disk);
    {
        // The block closes the stream, which writes the text out before the first run reads it.
        std::ofstream job(disk + "/JOB.INI");
        job << "[Setup]\r\nServers=SALES\r\n[Changer1]\r\nType=Exabyte 60i\r\nScsiId=3\r\n"
               "Drives=1\r\nDrive1ScsiId=4\r\nDrive1Group=CHGA\r\n[Answers]\r\nConfirm=Yes\r\n";
    }
    // The two bare names take away the script and the transcript, so these runs have no player.
    // LD_DEBUG=files makes the loader write the libraries it loads to standard error.
    const std::vector<std::string> withoutPlayer = {"UI_SCRIPT", "UI_TRANSCRIPT", "LD_DEBUG=files"};
    // Help, a refused line, previews, runs, restores and the view of the servers. Their statuses
    // are not compared, since this test is about the libraries the loader names.
    const std::vector<std::vector<std::string>> commandLines = {{"--help"},
                                                                {"/X"},
                                                                {"/R", "JOB.INI", "/P"},
                                                                {"/R", "JOB.INI", "--json"},
                                                                {"/R", "JOB.INI"},
                                                                {"/U", "SALES", "/P"},
                                                                {"/U", "SALES"},
                                                                {"--show", "*", "--json"}};
    for (const std::vector<std::string>& words : commandLines) {
        ProgramRun run = RunSetup(net.Write(), "", disk, words, "", 60, withoutPlayer);
        // libcrypto has to be named, or else the next check would also pass when the loader gave
        // no account at all.
        EXPECT_NE(std::string::npos, run.errors.find("libcrypto")) << words[0] << run.errors;
        EXPECT_EQ(std::string::npos, run.errors.find("libQt6")) << words[0] << run.errors;
    }
    // The counterpart to the loop: the same account does name Qt's widgets in the dialog's run, so
    // finding no "libQt6" above is not down to a library that goes by another name.
    ProgramRun dialog = RunSetup(net.Write(), closeWithYes, disk, {}, "", 60, {"LD_DEBUG=files"});
    EXPECT_EQ(0, dialog.status) << dialog.errors;
    EXPECT_NE(std::string::npos, dialog.errors.find("libQt6Widgets")) << dialog.errors;
}
