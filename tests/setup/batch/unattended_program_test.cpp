// The built program's unattended runs (/R FILE, /R FILE /P) and record mode (/W FILE), each a
// separate process on a throw-away network of servers that carry the backup server.
#include "platform/win/kernel/digest.h"
#include "setup/model/unified_diff.h"
#include "tests/setup/install/install_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/semaphore_holder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using test_support::NetworkFixture;
using test_support::ProgramRun;
using Strings = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

// A run with its standard output in lines; the preview's lines ("SALES: preview: ...") apart;
// the refusals and failures, on standard error, in problems.
struct BatchRun {
    explicit BatchRun(const ProgramRun& run) : status(run.status), errors(run.errors) {
        std::istringstream stream(run.output);
        for (std::string line; std::getline(stream, line);)
            (line.find(": preview: ") != std::string::npos ? preview : lines).push_back(line);
        std::istringstream errorStream(run.errors);
        for (std::string line; std::getline(errorStream, line);)
            if (line.rfind("QStandardPaths:", 0) != 0)
                problems.push_back(line);
    }
    int status;
    std::string errors;
    Strings lines;
    Strings preview;
    Strings problems;
};

// Message 1052 as the run prints it: the number in front, and the line break before "Continue?"
// turned into a blank so that the message takes one line. The double blanks inside the text stay.
const char* const confirmText = "1052 Are you sure the changer is configured properly?  The "
                                "software configuration must match the hardware configuration.  "
                                "If you are not sure, verify your hardware configuration before "
                                "continuing. Continue?";

// A changer of two drives on a server whose changers are cleared first: ADIC VLS 12 SLOTS at
// id 2, drives at 3 and 4; the slots the editor offers (1-6, 7-12).
const std::string vlsJob = "[Setup]\r\nServers=SALES\r\nClear=Yes\r\n"
                           "[Changer1]\r\nType=ADIC VLS 12 SLOTS\r\nScsiId=2\r\n"
                           "Drive1ScsiId=3\r\nDrive1Group=VLSA\r\n"
                           "Drive2ScsiId=4\r\nDrive2Group=VLSB\r\n"
                           "[Answers]\r\nConfirm=Yes\r\n";

// The beginning of the file that vlsJob leads to. The standard group stays in NLM1, since Clear
// takes away changers alone, and each drive gets an entry and a section of its own. CSLOTS holds
// the first slot and the number of slots, so 7 to 12 is "7 6"; SCSILIST=34 names the ids of both
// drives in each section.
const std::string vlsConfiguration =
    "[NLM]\r\nNLM1=standard group-TAPES scsiid-01\r\nNLM2=autoldr5 section-NLM2\r\n"
    "NLM3=autoldr5 section-NLM3\r\nNLM4=\r\nNLM5=\r\nNLM6=\r\nNLM7=\r\n"
    "[NLM2]\r\nGROUP=VLSA\r\nSCSIID=3\r\nCHANGER=2\r\nCSLOTS=1 6\r\nSCSILIST=34\r\n"
    "CLEANTAPE=DISABLED\r\nCHANGERTYPE=2\r\n"
    "[NLM3]\r\nGROUP=VLSB\r\nSCSIID=4\r\nCHANGER=2\r\nCSLOTS=7 6\r\nSCSILIST=34\r\n"
    "CLEANTAPE=DISABLED\r\nCHANGERTYPE=2\r\n";

// Servers each holding the install world's files: home SYS:\KEELVANE, a standard group TAPES
// at 0 and 1 and an Exabyte 60i at 3 with drives at 4 and 5, a stop script; the first is the
// default connection; the installation disk is A:, the current drive.
class UnattendedTest : public ::testing::Test {
protected:
    // Describes the network and fills the installation disk; the program is not started here. The
    // list must not be empty, because its first name becomes the default server and the target of
    // the mapped drives F, Z and Y. Changes a test makes to a server's files or to the disk have
    // to come after this call.
    void Build(const Strings& servers) {
        for (const std::string& name : servers)
            net.Server(name)
                .Volume("SYS")
                .File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE")
                .File(test_support::configFile, test_support::installedConfiguration)
                .File(test_support::stopScriptFile, test_support::stopScript)
                .Dir("PUBLIC\\DOS");
        net.DefaultServer(servers.front())
            .Attached(servers)
            .Drive('F', servers.front() + "/SYS:\\")
            .Drive('Z', servers.front() + "/SYS:\\PUBLIC")
            .Drive('Y', servers.front() + "/SYS:\\PUBLIC\\DOS")
            .LocalDrive('A', "removable", "disk")
            .CurrentDrive('A');
        // The three files of the installation disk: the setup information file and the two parts
        // of the changer driver. Tests that need a failing copy remove one of them after Build.
        test_support::WriteHostFile(Disk() + "/KVSETUP.INF", test_support::setupInf);
        test_support::WriteHostFile(Disk() + "/AUTOLDR5.NLM", test_support::driverModule);
        test_support::WriteHostFile(Disk() + "/AUTOLDR5.MSG", test_support::driverMessages);
    }

    // Writes the job as JOB.INI on the installation disk and starts the program there with /R and
    // the extra options behind it. Each call replaces the job of the call before, and the servers
    // keep what earlier runs wrote, so two calls in one test are two runs in a row.
    BatchRun Run(const std::string& job, const Strings& extra = {}) {
        test_support::WriteHostFile(Disk() + "/JOB.INI", job);
        Strings arguments = {"/R", "JOB.INI"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // The network description is written anew for each run, so servers and semaphores set up
        // since the last run are in it.
        return BatchRun(test_support::RunSetupUnattended(net.Write(), Disk(), arguments));
    }

    // The host folder behind drive A:, and the folder in which most runs start.
    std::string Disk() const { return net.Root() + "/disk"; }

    // Every file of a server, by its path in the server folder.
    // The generations' records say when they were made: their time line is left out.
    Files ServerFiles(const std::string& server) const {
        Files files;
        const fs::path root = net.ServerFolder(server);
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            // Folders are passed over: the snapshot compares files and their bytes, so an empty
            // folder left behind would not show in it.
            if (!entry.is_regular_file())
                continue;
            // A file that cannot be read is entered with empty contents, so its path still takes
            // part in the comparison.
            std::string bytes = test_support::ReadHostFile(entry.path().string()).value_or("");
            if (entry.path().extension() == ".GEN") {
                const size_t time = bytes.find("\r\nTime=");
                // Cuts from the line break before "Time=" to the one after its value, so one line
                // vanishes and the rest joins up. The search for the end starts two characters on,
                // past the first line break itself. In "A=1\r\nTime=9\r\nB=2" the cut begins at 3
                // and takes 8 characters, leaving "A=1\r\nB=2".
                if (time != std::string::npos)
                    bytes.erase(time, bytes.find("\r\n", time + 2) - time);
            }
            // The key is relative to the server's folder, as in SYS/KEELVANE/NLM/mediasvc.cfg.
            // Without the server's name in it, the snapshots of two servers can be compared with
            // each other.
            files[fs::relative(entry.path(), root).string()] = bytes;
        }
        return files;
    }

    std::optional<std::string> Sys(const std::string& server, const std::string& path) const {
        return net.ReadFile(server, "SYS", path);
    }

    // The VLS changer written, the old file backed up, the stop script edited, modules copied.
    void ExpectConfigured(const std::string& server) {
        // Found at position 0 means that the file begins with the expected text; more may follow.
        // A file that is missing counts as empty, in which nothing is found, and so fails too.
        EXPECT_EQ(0u, Sys(server, test_support::configFile).value_or("").find(vlsConfiguration));
        // The backups must hold the state before the run. If the backup were made after the new
        // file was written, the two would be equal and this line would fail.
        EXPECT_EQ(test_support::installedConfiguration, Sys(server, test_support::configBackup));
        EXPECT_EQ(test_support::editedStopScript, Sys(server, test_support::stopScriptFile));
        EXPECT_EQ(test_support::stopScript, Sys(server, test_support::stopScriptBackup));
        EXPECT_EQ(test_support::driverModule, Sys(server, "KEELVANE\\NLM\\AUTOLDR5.NLM"));
    }

    // The preview lines a run over the install world must have printed, given the server's files
    // before and after it: the diff of each file, the stop script's line, the modules.
    static Strings ExpectedPreview(const std::string& server, const Files& before,
                                   const Files& after) {
        const std::string prefix = server + ": preview: ";
        Strings expected;
        const auto section = [&](const std::string& path, const std::string& name) {
            for (const std::string& line : UnifiedDiff(before.at(path), after.at(path),
                                                       name + " (now)", name + " (after Config)"))
                expected.push_back(prefix + line);
        };
        section("SYS/KEELVANE/NLM/mediasvc.cfg", server + "/SYS:\\KEELVANE\\NLM\\mediasvc.cfg");
        expected.push_back(prefix);
        expected.push_back(prefix + "KSTOP.NCF gains the line UNLOAD AUTOLDR5.");
        section("SYS/SYSTEM/kstop.ncf", server + "/SYS:\\SYSTEM\\kstop.ncf");
        expected.push_back(prefix);
        expected.push_back(prefix + "Modules copied to the server:");
        expected.push_back(prefix + "  AUTOLDR5.NLM  (new file)");
        expected.push_back(prefix + "  AUTOLDR5.MSG  (new file)");
        // Every file the run made or changed, in the order the run puts them in place.
        expected.push_back(prefix);
        expected.push_back(prefix + "Files written on the server, in order:");
        // The generation's copy of each file before the run's backups of it, the records of the
        // first state and of the generation, then what the server loads, the configuration last.
        for (const char* path :
             {"SYS/KEELVANE/HISTORY/G00001.CFG", "SYS/KEELVANE/NLM/mediasvc.hsi",
              "SYS/KEELVANE/NLM/mediasvc.hs0", "SYS/KEELVANE/HISTORY/G00001.NCF",
              "SYS/SYSTEM/kstop.hsi", "SYS/SYSTEM/kstop.hs0", "SYS/KEELVANE/HISTORY/G00000.GEN",
              "SYS/KEELVANE/HISTORY/G00001.GEN", "SYS/KEELVANE/NLM/AUTOLDR5.NLM",
              "SYS/KEELVANE/NLM/AUTOLDR5.MSG", "SYS/SYSTEM/kstop.ncf",
              "SYS/KEELVANE/NLM/mediasvc.cfg"}) {
            EXPECT_TRUE(after.count(path)) << path;
            const bool replaced = before.count(path) != 0;
            EXPECT_TRUE(!replaced || before.at(path) != after.at(path)) << path;
            std::string name = server + "/" + path;
            name.replace(name.find('/', server.size() + 1), 1, ":\\");
            std::replace(name.begin() + server.size() + 1, name.end(), '/', '\\');
            expected.push_back(prefix + "  " + name +
                               (replaced ? "  (replaces the file on the server)" : "  (new file)"));
        }
        // And no other file but the generation's copies of the two files as written, kept
        // once the run is done and listed nowhere.
        size_t changed = 0;
        for (const auto& [path, bytes] : after)
            changed += before.count(path) == 0 || before.at(path) != bytes ? 1 : 0;
        EXPECT_TRUE(after.count("SYS/KEELVANE/HISTORY/G00001.CFW") &&
                    after.count("SYS/KEELVANE/HISTORY/G00001.NCW"));
        EXPECT_EQ(14u, changed);
        return expected;
    }

    // Built anew with the fixture for each test, so no test sees files or semaphores of another.
    NetworkFixture net;
};

// Compares whole lines, so the text given must include the server's name in front and the answer
// behind the arrow.
bool HasLine(const BatchRun& run, const std::string& line) {
    return std::find(run.lines.begin(), run.lines.end(), line) != run.lines.end();
}

// The lines that give a server's outcome, in the order printed: each comes as its server
// finishes, after that server's messages.
Strings Outcomes(const Strings& lines) {
    Strings outcomes;
    for (const std::string& line : lines) {
        const size_t colon = line.find(": ");
        if (colon == std::string::npos)
            continue;
        const std::string said = line.substr(colon + 2);
        if (said == "configured" || said == "unchanged" || said == "previewed, nothing written" ||
            said == "not run" || said.rfind("stopped: ", 0) == 0)
            outcomes.push_back(line);
    }
    return outcomes;
}

// Text for a failed check: status, ordinary lines and errors. The preview is left out, being long
// and compared elsewhere.
std::string Show(const BatchRun& run) {
    std::string text = "status " + std::to_string(run.status) + "\n";
    for (const std::string& line : run.lines)
        text += line + "\n";
    return text + run.errors;
}

} // namespace

TEST_F(UnattendedTest, OneServerIsConfiguredWithoutAWindow) {
    Build({"SALES"});
    const BatchRun run = Run(vlsJob);
    EXPECT_EQ(0, run.status) << Show(run);
    // The complete list of ordinary lines is compared, so an additional question or message would
    // fail the test as well as a missing one.
    EXPECT_EQ((Strings{"SALES: " + std::string(confirmText) + " -> yes",
                       "SALES: 1038 Changer Setup Succeeded ! Down the server, install the "
                       "hardware, and restart Keelvane to activate changer option. -> ok",
                       "SALES: configured"}),
              run.lines);
    ExpectConfigured("SALES");
}

TEST_F(UnattendedTest, AStoppedServerInTheMiddleLeavesItsFilesAndTheOthersAreConfigured) {
    Build({"SALES", "ENG", "ACCT"});
    net.Semaphore("ENG", "K50State", 2, 1); // ENG's backup server runs
    const Files engBefore = ServerFiles("ENG");
    std::string job = vlsJob;
    job.replace(job.find("Servers=SALES"), 13, "Servers=SALES,ENG,ACCT");
    const BatchRun run = Run(job);
    EXPECT_EQ(1, run.status) << Show(run);
    EXPECT_EQ((Strings{"SALES: configured", "ACCT: configured"}), Outcomes(run.lines));
    // Each outcome is told as its server finishes, before the next server's first line.
    const auto told = std::find(run.lines.begin(), run.lines.end(), "SALES: configured");
    ASSERT_NE(run.lines.end(), told);
    EXPECT_EQ(0, std::count_if(run.lines.begin(), told,
                               [](const std::string& line) {
                                   return line.rfind("ENG: ", 0) == 0 ||
                                          line.rfind("ACCT: ", 0) == 0;
                               }))
        << Show(run);
    EXPECT_EQ("ACCT: configured", run.lines.back());
    // The notice when ENG is chosen, and its refusal at Config: the message once, the refusal on
    // standard error.
    const std::string notice = "ENG: 1024 Cannot install changer option while Keelvane is "
                               "activated ! Deactivate Keelvane before continuing with the "
                               "installation. -> ok";
    EXPECT_EQ(1, std::count(run.lines.begin(), run.lines.end(), notice)) << Show(run);
    EXPECT_EQ(0, std::count(run.problems.begin(), run.problems.end(), notice)) << Show(run);
    EXPECT_EQ(Strings{"ENG: refused: message 1024"}, run.problems);
    ExpectConfigured("SALES");
    ExpectConfigured("ACCT");
    EXPECT_EQ(engBefore, ServerFiles("ENG"));
}

TEST_F(UnattendedTest, EveryServerThatCarriesTheBackupServer) {
    Build({"SALES", "ENG"});
    std::string job = vlsJob;
    job.replace(job.find("Servers=SALES"), 13, "Servers=*");
    const BatchRun run = Run(job);
    EXPECT_EQ(0, run.status) << Show(run);
    EXPECT_EQ((Strings{"SALES: configured", "ENG: configured"}), Outcomes(run.lines));
    EXPECT_EQ(ServerFiles("SALES"), ServerFiles("ENG"));
}

TEST_F(UnattendedTest, AServerNotOnTheListIsStopped) {
    Build({"SALES"});
    std::string job = vlsJob;
    job.replace(job.find("Servers=SALES"), 13, "Servers=NOSUCH,SALES");
    const BatchRun run = Run(job);
    EXPECT_EQ(1, run.status) << Show(run);
    EXPECT_EQ(Strings{"SALES: configured"}, Outcomes(run.lines));
    EXPECT_EQ(Strings{"NOSUCH: refused: not a server that carries the backup server"},
              run.problems);
}

// Each of Add's refusals stops the server with the refusal's text; nothing is written.
TEST_F(UnattendedTest, EachRefusalOfAddStopsTheServer) {
    struct Case {
        const char* name;
        std::string changer; // the lines of [Changer1]
        bool clear;
        uint16_t refusal;
        const char* text;
    };
    const std::string vls = "Type=ADIC VLS 12 SLOTS\r\nScsiId=2\r\n";
    const std::string ids = "Drive1ScsiId=3\r\nDrive2ScsiId=4\r\n";
    const std::string groups = "Drive1Group=VLSA\r\nDrive2Group=VLSB\r\n";
    const Case cases[] = {
        {"no type", "", true, 1015, "Changer selected with no type specified"},
        {"ids used up", "Type=Breece Hill Q7\r\n", false, 1039, ""},
        {"no changer id", "Type=ADIC VLS 12 SLOTS\r\n" + ids + groups, true, 1040, ""},
        {"an id in use is not offered",
         "Type=Exabyte 10i\r\nScsiId=0\r\nDrive1ScsiId=2\r\nDrive1Group=X\r\n", false, 1040, ""},
        {"a drive without id", vls + "Drive1ScsiId=3\r\n" + groups, true, 1041, ""},
        {"drives share an id", vls + "Drive1ScsiId=3\r\nDrive2ScsiId=3\r\n" + groups, true, 1046,
         ""},
        {"a drive without group", vls + ids + "Drive1Group=VLSA\r\n", true, 1018, ""},
        {"a group in use", vls + ids + "Drive1Group=TAPES\r\nDrive2Group=VLSB\r\n", true, 1019, ""},
        {"a slot range backwards", vls + ids + groups + "Drive1Slots=6-1\r\n", true, 1020, ""},
        {"a magazine spanned",
         "Type=Exabyte 60i\r\nScsiId=2\r\n" + ids + groups +
             "Drive1Slots=1-15\r\nDrive2Slots=16-60\r\n",
         true, 1021, ""},
        {"slots shared", vls + ids + groups + "Drive1Slots=1-7\r\nDrive2Slots=7-12\r\n", true, 1022,
         ""},
    };
    Build({"SALES"});
    const Files before = ServerFiles("SALES");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BatchRun run =
            Run(std::string("[Setup]\r\nServers=SALES\r\nClear=") + (c.clear ? "Yes" : "No") +
                "\r\n[Changer1]\r\n" + c.changer + "[Answers]\r\nConfirm=Yes\r\n");
        EXPECT_EQ(4, run.status) << Show(run);
        ASSERT_EQ(2u, run.problems.size()) << Show(run);
        EXPECT_EQ(0u, run.problems[0].find("SALES: " + std::to_string(c.refusal) + " " + c.text))
            << Show(run);
        EXPECT_EQ("SALES: refused: Changer1 refused by Add (message " + std::to_string(c.refusal) +
                      ")",
                  run.problems.back());
        EXPECT_EQ(before, ServerFiles("SALES"));
    }
}

// A question the file does not answer stops the server before anything is written.
TEST_F(UnattendedTest, AnUnansweredQuestionStopsTheServer) {
    struct Case {
        const char* name;
        std::string job;
        std::string configuration;
        std::string unanswered;
    };
    const std::string noIds = "[NLM]\r\nNLM1=standard group-TAPES\r\n";
    const Case cases[] = {
        {"the confirmation", "[Setup]\r\nServers=SALES\r\n", test_support::installedConfiguration,
         "question 1052"},
        {"id 6",
         "[Setup]\r\nServers=SALES\r\nClear=Yes\r\n[Changer1]\r\nType=Exabyte 10i\r\n"
         "ScsiId=6\r\n[Answers]\r\nConfirm=Yes\r\n",
         test_support::installedConfiguration, "question 1035"},
        {"other drives", "[Setup]\r\nServers=SALES\r\n[Answers]\r\nConfirm=Yes\r\n", noIds,
         "question 1051"},
        {"the drives of a group",
         "[Setup]\r\nServers=SALES\r\n[Answers]\r\nConfirm=Yes\r\nOtherDrives=Yes\r\n", noIds,
         "the drives of group TAPES"},
    };
    Build({"SALES"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::configFile),
                                    c.configuration);
        const Files before = ServerFiles("SALES");
        const BatchRun run = Run(c.job);
        EXPECT_EQ(4, run.status) << Show(run);
        EXPECT_EQ(Strings{"SALES: refused: " + c.unanswered + " not answered"}, run.problems);
        EXPECT_EQ(1, std::count_if(run.lines.begin(), run.lines.end(),
                                   [](const std::string& line) {
                                       return line.find("-> no answer") != std::string::npos;
                                   }))
            << Show(run);
        EXPECT_EQ(before, ServerFiles("SALES"));
    }
}

// A file that cannot be used: its name, the line and the reason on standard error, status 2,
// nothing read from a server or written.
TEST_F(UnattendedTest, AResponseFileThatCannotBeUsedChangesNothing) {
    struct Case {
        std::string job;
        std::string error; // after "JOB.INI:"
    };
    const std::string setup = "[Setup]\r\nServers=SALES\r\n";
    const std::string changer = setup + "[Changer1]\r\nType=ADIC VLS 12 SLOTS\r\n";
    std::string sevenChangers;
    for (int n = 1; n <= 7; ++n)
        sevenChangers += "[Changer" + std::to_string(n) + "]\r\nType=Exabyte 10i\r\n";
    const Case cases[] = {
        {"[Setup]\r\nServers=SALES\r\njunk\r\n", "3: not a section, a key or a comment"},
        {"Servers=SALES\r\n", "1: key Servers outside a section"},
        {setup + "[Other]\r\n", "3: unknown section [Other]"},
        {setup + "Colour=Blue\r\n", "3: unknown key Colour in [Setup]"},
        {setup + "Servers=ENG\r\n", "3: key Servers given twice"},
        {setup + "[Setup]\r\n", "3: section [Setup] given twice"},
        {setup + "[Changer2]\r\n", "3: section [Changer2] out of order: expected [Changer1]"},
        {"[Setup]\r\nClear=Yes\r\n", "1: no Servers key in [Setup]"},
        {"[Answers]\r\nConfirm=Yes\r\n", "3: no Servers key in [Setup]"},
        {"[Setup]\r\nServers=SALES,,ENG\r\n", "2: an empty server name in Servers"},
        {setup + "Clear=Maybe\r\n", "3: Clear must be Yes or No"},
        {setup + "[Answers]\r\nConfirm=OK\r\n", "4: Confirm must be Yes or No"},
        {setup + "[Changer1]\r\nType=No Such Changer\r\n",
         "4: unknown changer type \"No Such Changer\"; the nearest are \"CCG CY-CHS10e\", "
         "\"Emprise Stage3\" or \"CCG CY-CHS10i\""},
        {setup + "[Changer1]\r\nType=exabyte 6oi\r\n",
         "4: unknown changer type \"exabyte 6oi\"; the nearest are \"Exabyte 60i\", \"Exabyte "
         "10i\" or \"Exabyte 10e\""},
        {setup + sevenChangers + "[Changer8]\r\n",
         "17: section [Changer8]: at most 7 changers, since one SCSI id stays free for the "
         "adapter card"},
        {std::string("[Setup]\r\nServers=SA\0LES\r\n", 22), "2: a NUL byte in the line"},
        {"[Setup]\r\nServers=SALES," + std::string(48, 'N') + "\r\n",
         "2: the server name " + std::string(47, 'N') +
             "... is longer than 47 characters, the most a file server's name has"},
        {setup + "[Changer1]\r\nScsiId=2\r\n", "4: ScsiId given for a changer without a Type"},
        {changer + "ScsiId=8\r\n", "5: ScsiId must be a SCSI id 0 to 7"},
        {changer + "Drives=3\r\n", "5: Drives must be 1 to 2 for this type"},
        {changer + "Drives=1\r\nDrive2Group=B\r\n",
         "6: Drive2Group given for a changer of 1 drives"},
        {changer + "Drive1Group=TOOLONGNAME\r\n",
         "5: a group name has at most 8 characters and none of \" ./*-;\""},
        {changer + "Drive1Group=A.B\r\n",
         "5: a group name has at most 8 characters and none of \" ./*-;\""},
        {changer + "Drive1Group=A\x1b[2J\r\n",
         "5: a group name holds no control character, as 0x1B"},
        {changer + "Drive1Group=\aB\r\n", "5: a group name holds no control character, as 0x07"},
        {setup + "[GroupDrives]\r\nT\x7f=01\r\n",
         "4: a group name holds no control character, as 0x7F"},
        {changer + "Drive1Slots=1-13\r\n",
         "5: Slots must be FIRST-LAST, each 1 to 12 for this type"},
        {changer + "Drive1Slots=all\r\n",
         "5: Slots must be FIRST-LAST, each 1 to 12 for this type"},
        {setup + "[Changer1]\r\nType=Exabyte 10i\r\nDrive1Slots=1-5\r\n",
         "5: this type serves all slots with its one drive: no Slots"},
        {setup + "[GroupDrives]\r\nTAPES=019\r\n",
         "4: the drives of a group are distinct SCSI ids 0 to 7, as in 01"},
    };
    Build({"SALES"});
    const Files before = ServerFiles("SALES");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        const BatchRun run = Run(c.job);
        EXPECT_EQ(2, run.status) << Show(run);
        EXPECT_EQ(Strings{"setup: JOB.INI:" + c.error}, run.problems) << run.errors;
        EXPECT_TRUE(run.lines.empty()) << Show(run);
        EXPECT_EQ(before, ServerFiles("SALES"));
    }
    fs::remove(Disk() + "/JOB.INI");
    const BatchRun missing(
        test_support::RunSetupUnattended(net.Write(), Disk(), {"/R", "JOB.INI"}));
    EXPECT_EQ(2, missing.status);
    EXPECT_EQ("setup: JOB.INI: cannot be read: it does not exist\n", missing.errors);
}

// A file that cannot be read says why, and nothing is run.
TEST_F(UnattendedTest, AResponseFileThatCannotBeReadSaysWhy) {
    Build({"SALES"});
    fs::create_directory(Disk() + "/FOLDER.INI");
    ASSERT_EQ(0, ::mkfifo((Disk() + "/FIFO.INI").c_str(), 0600));
    test_support::WriteHostFile(Disk() + "/LARGE.INI", std::string((1 << 20) + 1, ';'));
    const Files before = ServerFiles("SALES");
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"NOSUCH.INI", "it does not exist"},
        {"FOLDER.INI", "it is a folder"},
        {"FIFO.INI", "it is not a regular file (a pipe, a device or a socket)"},
        {"LARGE.INI", "it is larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        const BatchRun run(test_support::RunSetupUnattended(net.Write(), Disk(), {"/R", c.file}));
        EXPECT_EQ(2, run.status) << Show(run);
        EXPECT_EQ(Strings{"setup: " + std::string(c.file) + ": cannot be read: " + c.reason},
                  run.problems);
        EXPECT_TRUE(run.lines.empty()) << Show(run);
    }
    EXPECT_EQ(before, ServerFiles("SALES"));
}

// The file is read whole and as an editor leaves it: a list of servers far beyond any buffer,
// the type in any case, a byte order mark in front.
TEST_F(UnattendedTest, AResponseFileIsReadWholeAndAsAnEditorLeavesIt) {
    Build({"SALES", "ENG"});
    std::string servers;
    Strings expected;
    for (int n = 0; n < 100; ++n) {
        const std::string name = "S" + std::string(n < 10 ? "0" : "") + std::to_string(n);
        servers += name + ",";
        expected.push_back(name + ": refused: not a server that carries the backup server");
    }
    std::string job = vlsJob;
    job.replace(job.find("Servers=SALES"), 13, "Servers=" + servers + "SALES");
    const BatchRun all = Run(job);
    EXPECT_EQ(1, all.status) << Show(all);
    EXPECT_EQ(expected, all.problems);
    EXPECT_EQ(Strings{"SALES: configured"}, Outcomes(all.lines)) << Show(all);
    ExpectConfigured("SALES");

    job = "\xEF\xBB\xBF" + vlsJob;
    job.replace(job.find("Servers=SALES"), 13, "Servers=ENG");
    job.replace(job.find("ADIC VLS 12 SLOTS"), 17, "adic vls 12 Slots");
    const BatchRun edited = Run(job);
    EXPECT_EQ(0, edited.status) << Show(edited);
    ExpectConfigured("ENG");
}

// The file is found where the shell names it: absolute, relative to the folder the program
// starts in (whichever drive is current), with blanks, or as a path of the workstation.
TEST_F(UnattendedTest, TheResponseFileIsFoundWhereTheShellNamesIt) {
    Build({"SALES"});
    const std::string job = vlsJob;
    fs::create_directories(net.Root() + "/jobs dir");
    test_support::WriteHostFile(net.Root() + "/jobs dir/my job.ini", job);
    // The same job under a second name on the installation disk, for the cases that go through the
    // current folder and through A:.
    test_support::WriteHostFile(Disk() + "/JOB.INI", job);
    // The last three pairs reach one file in three ways: below the starting folder, as a path on
    // drive A:, and in the starting folder itself. In the others the folder's name and the file's
    // name both contain a blank.
    const struct {
        std::string folder; // the program starts here
        std::string file;
    } cases[] = {
        {Disk(), net.Root() + "/jobs dir/my job.ini"},
        {Disk(), "../jobs dir/my job.ini"},
        {net.Root(), "jobs dir/my job.ini"},
        {net.Root(), "disk/JOB.INI"},
        {net.Root(), "A:\\JOB.INI"},
        {Disk(), "JOB.INI"},
    };
    const Files before = ServerFiles("SALES");
    for (const auto& c : cases) {
        const BatchRun run(
            test_support::RunSetupUnattended(net.Write(), c.folder, {"/R", c.file, "/P"}));
        EXPECT_EQ(0, run.status) << c.file << "\n" << Show(run);
        EXPECT_TRUE(HasLine(run, "SALES: previewed, nothing written")) << c.file << Show(run);
    }
    EXPECT_EQ(before, ServerFiles("SALES"));
    const BatchRun missing(
        test_support::RunSetupUnattended(net.Write(), Disk(), {"/R", "no dir/JOB.INI"}));
    // A missing folder has an error of its own, without the line number that a missing file gets.
    EXPECT_EQ(2, missing.status);
    EXPECT_NE(std::string::npos, missing.errors.find("setup: no dir/JOB.INI: no such folder on a "
                                                     "local drive of the workstation\n"))
        << missing.errors;
}

TEST_F(UnattendedTest, ACommandLineThatCannotBeUsedEndsWithStatusTwo) {
    Build({"SALES"});
    // In turn: a preview without a job to preview, /R without its file name, and two modes that
    // exclude each other.
    for (const Strings& arguments : {Strings{"/P"}, Strings{"/R"}, Strings{"/R", "A", "/W", "B"}}) {
        const BatchRun run(test_support::RunSetupUnattended(net.Write(), Disk(), arguments));
        EXPECT_EQ(2, run.status) << Show(run);
        EXPECT_NE(std::string::npos, run.errors.find("setup: ")) << run.errors;
    }
}

// An option the program does not know, or a word no option takes, is refused before anything
// runs: no dialog waits for a display (there is none here), no server is touched.
TEST_F(UnattendedTest, AnUnknownOptionIsRefusedBeforeAnythingRuns) {
    Build({"SALES"});
    test_support::WriteHostFile(Disk() + "/JOB.INI", vlsJob);
    const Files before = ServerFiles("SALES");
    const struct {
        Strings arguments;
        const char* error;
    } cases[] = {
        {{"/X"}, "setup: unknown option /X (setup --help lists the options)\n"},
        {{"--verbose"}, "setup: unknown option --verbose (setup --help lists the options)\n"},
        {{"/R", "JOB.INI", "--dry-run"},
         "setup: unknown option --dry-run (setup --help lists the options)\n"},
        {{"JOB.INI"},
         "setup: unexpected JOB.INI: a name goes after the option it belongs to "
         "(setup --help lists them)\n"},
    };
    for (const auto& c : cases) {
        const BatchRun run(test_support::RunSetupUnattended(net.Write(), Disk(), c.arguments));
        EXPECT_EQ(2, run.status) << Show(run);
        EXPECT_EQ(c.error, run.errors);
        EXPECT_TRUE(run.lines.empty()) << Show(run);
    }
    EXPECT_EQ(before, ServerFiles("SALES"));
}

// Record mode finds out before the dialog starts that its file could not be written.
TEST_F(UnattendedTest, RecordModeRefusesAFileItCouldNotWriteBeforeTheDialog) {
    Build({"SALES"});
    fs::create_directory(Disk() + "/FOLDER.INI");
    const std::string readOnly = Disk() + "/ro";
    fs::create_directory(readOnly);
    // Gives the mount back however the test is left, including by a failed fatal check. As a local
    // object it is destroyed before the fixture, so the folder is free again when the fixture's
    // own clean-up comes.
    struct Unmount {
        std::string path;
        bool mounted = false;
        // Unmounts only what was really mounted. The result of the command is dropped on purpose:
        // a destructor has no use for it, and the negation quiets the compiler's warning about an
        // unused result.
        ~Unmount() {
            if (mounted)
                (void)!std::system(("umount '" + path + "'").c_str());
        }
    } unmount{readOnly};
    // Root may write in spite of permission bits, but not on a file system mounted read-only.
    // Mounting in turn needs root, so without it, or where the mount is refused, the flag stays
    // false and that one case is left out.
    unmount.mounted =
        ::geteuid() == 0 &&
        std::system(
            ("mount -t tmpfs -o ro,size=64k tmpfs '" + readOnly + "' 2>/dev/null").c_str()) == 0;
    struct Case {
        std::string file;
        std::string reason;
    };
    std::vector<Case> cases = {{"FOLDER.INI", "it is a folder"},
                               {"A:\\NOSUCH\\REC.INI", "its folder does not exist"}};
    if (unmount.mounted)
        cases.push_back({"ro/REC.INI", "Read-only file system"});
    for (const Case& c : cases) {
        const ProgramRun run = test_support::RunSetup(net.Write(), "", Disk(), {"/W", c.file});
        EXPECT_EQ(2, run.status) << run.errors;
        EXPECT_NE(std::string::npos,
                  run.errors.find("setup: the response file " + c.file +
                                  " cannot be written: " + c.reason + "; nothing was done\n"))
            << run.errors;
        // An empty transcript shows that no dialog got as far as a first entry. The first line is
        // printed only when the check fails, and then the list has one.
        EXPECT_TRUE(run.transcript.empty()) << run.transcript.front();
    }
}

// /P prints the one preview, the dialog's, and nothing of its own: the lines are those of the
// files a run then writes, no question of the run is asked, and nothing is written.
TEST_F(UnattendedTest, APreviewListsTheChangesAndWritesNothing) {
    Build({"SALES"});
    const Files before = ServerFiles("SALES");
    const BatchRun previewed = Run(vlsJob, {"/P"});
    EXPECT_EQ(0, previewed.status) << Show(previewed);
    EXPECT_EQ(before, ServerFiles("SALES"));
    EXPECT_EQ((Strings{"SALES: previewed, nothing written"}), previewed.lines) << Show(previewed);

    // The real run comes after the preview and after the check that the preview wrote nothing, so
    // both start from the same files. If it fails, there is no result to compare the preview with,
    // hence the fatal check.
    ASSERT_EQ(0, Run(vlsJob).status);
    EXPECT_EQ(ExpectedPreview("SALES", before, ServerFiles("SALES")), previewed.preview);
}

// A stop script without the tape server's unload line: the configuration and the modules are
// done and the run succeeds; the script stays byte for byte, and the preview and a message of
// its own tell the administrator to add the line by hand.
TEST_F(UnattendedTest, AStopScriptWithoutTheTapeServersLineIsLeftToTheAdministrator) {
    Build({"SALES"});
    // The second line has the words "unload mediasvc" inside a remark. It must not pass for the
    // unload line, or the driver's line would be put before a comment.
    const std::string script = "rem kstop.ncf\r\nrem then unload mediasvc\r\nunload kvdb\r\n";
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::stopScriptFile), script);
    // The preview comes first and the real run, with the empty mode, second. In the other order
    // the preview would meet a server that is configured already.
    for (const char* mode : {"/P", ""}) {
        SCOPED_TRACE(mode);
        // An empty mode means no additional option; passing it on as it is would hand the program
        // an empty argument.
        const BatchRun run = Run(vlsJob, *mode ? Strings{mode} : Strings{});
        EXPECT_EQ(0, run.status) << Show(run);
        EXPECT_NE(run.preview.end(),
                  std::find(run.preview.begin(), run.preview.end(),
                            "SALES: preview: KSTOP.NCF has no UNLOAD MEDIASVC line: it does not "
                            "change, and UNLOAD AUTOLDR5 must be added to it by hand."));
        EXPECT_EQ(script, Sys("SALES", test_support::stopScriptFile));
    }
    // The loop's run configured the server: with its configuration as it was, Config has its
    // work again.
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::configFile),
                                test_support::installedConfiguration);
    const BatchRun run = Run(vlsJob);
    // The full list shows the order: the success is told first, the line to be added by hand
    // afterwards, and the outcome is still "configured".
    EXPECT_EQ((Strings{"SALES: " + std::string(confirmText) + " -> yes",
                       "SALES: 1038 Changer Setup Succeeded ! Down the server, install the "
                       "hardware, and restart Keelvane to activate changer option. -> ok",
                       "SALES: 1090 UNLOAD AUTOLDR5 was not added to KSTOP.NCF ! It has no "
                       "UNLOAD MEDIASVC line to put it before.  Add UNLOAD AUTOLDR5 by hand "
                       "before the tape server's unload, or the changer driver stays loaded when "
                       "Keelvane is brought down. -> ok",
                       "SALES: configured"}),
              run.lines);
    EXPECT_EQ(0u, Sys("SALES", test_support::configFile).value_or("").find(vlsConfiguration));
    EXPECT_EQ(test_support::driverModule, Sys("SALES", "KEELVANE\\NLM\\AUTOLDR5.NLM"));
    EXPECT_EQ(script, Sys("SALES", test_support::stopScriptFile));
    // The backup holds the same bytes as the script itself, which was not edited.
    EXPECT_EQ(script, Sys("SALES", test_support::stopScriptBackup));
}

// Record on one server by hand (ENG, where the dialog starts: the first in its sorted list), play
// back on another: the same files, byte for byte.
TEST_F(UnattendedTest, ARecordedRunPlayedBackOnAnotherServerGivesTheSameFiles) {
    Build({"SALES", "ENG"});
    // Works through the setup dialog by control number. 1014 and 1015 are the id lists of drive
    // rows 1 and 2, 1018 and 1019 their groups, and 1010 the end slot of row 1, which is set to 5.
    // Choosing id 6 brings up a question, so its answer stands among the steps; the last two
    // answers belong to the questions after the dialog's button 1.
    const std::string script = "click 1023\n"
                               "select 1002 ADIC VLS 12 SLOTS\n"
                               "click 1003\n"
                               "select 1004 2\n"
                               "select 1014 3\n"
                               "type 1018 VLSA\n"
                               "type 1010 5\n"
                               "select 1015 6\n"
                               "answer yes Some adapter cards\n"
                               "type 1019 VLSB\n"
                               "click 1022\n"
                               "click 1025\n"
                               "click 1\n"
                               "answer yes Are you sure\n"
                               "answer ok Changer Setup Succeeded\n";
    const ProgramRun recorded =
        test_support::RunSetup(net.Write(), script, Disk(), {"/W", "REC.INI"});
    ASSERT_EQ(0, recorded.status) << recorded.errors;
    // The transcript's last line shows that the dialog ended through button 1. A dialog cancelled
    // or left open would leave another line there.
    ASSERT_EQ("dialog 1001 end 1", recorded.transcript.back());
    std::string job = test_support::ReadHostFile(Disk() + "/REC.INI").value_or("");
    // The record holds more than was typed. Drive 2 has its slots 7-12 though the script leaves
    // them alone, and the cleaning setting and number of drives are written out. Drive 1 has 1-5
    // from the typed end slot. The answer to the question about id 6 is kept as ScsiId6=Yes,
    // without which the playback would stop there.
    EXPECT_EQ("[Setup]\r\nServers=ENG\r\nClear=Yes\r\n"
              "[Changer1]\r\nType=ADIC VLS 12 SLOTS\r\nCleaning=Yes\r\nScsiId=2\r\nDrives=2\r\n"
              "Drive1ScsiId=3\r\nDrive1Group=VLSA\r\nDrive1Slots=1-5\r\n"
              "Drive2ScsiId=6\r\nDrive2Group=VLSB\r\nDrive2Slots=7-12\r\n"
              "[Answers]\r\nScsiId6=Yes\r\nConfirm=Yes\r\n",
              job);
    job.replace(job.find("Servers=ENG"), 11, "Servers=SALES");
    const BatchRun played = Run(job);
    EXPECT_EQ(0, played.status) << Show(played);
    EXPECT_TRUE(HasLine(played, "SALES: 1035 Some adapter cards are assigned scsi id 6. Are you "
                                "sure you want to assign a device to scsi id 6? -> yes"));
    // ENG was changed through the dialog and SALES by the recorded file. Both began with the same
    // files, so any difference now comes from the two ways of running.
    EXPECT_EQ(ServerFiles("SALES"), ServerFiles("ENG"));
}

// The drive group dialog's ticks, recorded and played back.
TEST_F(UnattendedTest, TheDrivesOfAGroupWithoutIdsAreRecordedAndPlayedBack) {
    Build({"SALES", "ENG"});
    // Both servers need the group without ids: ENG so that the question comes up while recording,
    // SALES so that it comes up again in the playback.
    for (const char* server : {"SALES", "ENG"})
        test_support::WriteHostFile(net.HostPath(server, "SYS", test_support::configFile),
                                    "[NLM]\r\nNLM1=standard group-TAPES\r\n");
    // The check boxes of the drive group dialog are numbered from 2003, the box for id 0. Ticking
    // 2004 and 2006 therefore means ids 1 and 3, which the record has to give as TAPES=13.
    const std::string script = "answer yes Do you have any tape drives\n"
                               "click 2004\n"
                               "click 2006\n"
                               "click 1\n"
                               "select 1002 Compaq Turbo DAT AutoLoader\n"
                               "select 1004 2\n"
                               "type 1018 DAT\n"
                               "click 1022\n"
                               "click 1025\n"
                               "click 1\n"
                               "answer yes Are you sure\n"
                               "answer ok Changer Setup Succeeded\n";
    const ProgramRun recorded =
        test_support::RunSetup(net.Write(), script, Disk(), {"/W", "REC.INI"});
    ASSERT_EQ(0, recorded.status) << recorded.errors;
    std::string job = test_support::ReadHostFile(Disk() + "/REC.INI").value_or("");
    EXPECT_NE(std::string::npos, job.find("[GroupDrives]\r\nTAPES=13\r\n")) << job;
    EXPECT_NE(std::string::npos, job.find("OtherDrives=Yes\r\n")) << job;
    job.replace(job.find("Servers=ENG"), 11, "Servers=SALES");
    const BatchRun played = Run(job);
    EXPECT_EQ(0, played.status) << Show(played);
    // The playback shows no drive group dialog; it prints the group and the ids taken from the
    // file instead.
    EXPECT_TRUE(HasLine(played, "SALES: drives of group TAPES -> 13"));
    EXPECT_EQ(ServerFiles("SALES"), ServerFiles("ENG"));
}

// A setup toolkit failure ends the run inside a server: no box waits for an answer, the outcome
// of every server is printed and the status says a server stopped.
TEST_F(UnattendedTest, AToolkitFailureEndsTheRunWithEveryOutcome) {
    Build({"SALES", "ENG"});
    fs::remove(Disk() + "/KVSETUP.INF");
    std::string job = vlsJob;
    job.replace(job.find("Servers=SALES"), 13, "Servers=SALES,ENG");
    const BatchRun run = Run(job);
    EXPECT_EQ(4, run.status) << Show(run);
    ASSERT_GE(run.problems.size(), 3u);
    EXPECT_EQ((Strings{"SALES: 1037 Changer Setup Failed ! Please contact Halvard Software Inc. "
                       "at 1-800-HALV-TEC. -> ok",
                       "SALES: stopped: message 1037", "ENG: not run"}),
              Strings(run.problems.end() - 3, run.problems.end()));
    EXPECT_EQ(test_support::stopScript, Sys("ENG", test_support::stopScriptFile));
}

// The toolkit's own box before the fatal exit is a printed line too.
TEST_F(UnattendedTest, ASourceFolderThatDoesNotFitIsReportedWithoutABox) {
    Build({"SALES"});
    std::string dos = "A:";
    std::string host = Disk();
    for (size_t length : {50, 50, 50, 50, 47}) {
        dos += "\\" + std::string(length, 'D');
        host += "/" + std::string(length, 'D');
    }
    fs::create_directories(host);
    const BatchRun run = Run(vlsJob, {"/S", dos});
    EXPECT_EQ(4, run.status) << Show(run);
    EXPECT_TRUE(HasLine(run, "SALES: setup toolkit: Buffer Overflow")) << Show(run);
    EXPECT_EQ("SALES: stopped: message 1037", run.problems.back());
}

TEST_F(UnattendedTest, AFrameThatCannotStartIsAStoppedRun) {
    Build({"SALES"});
    const Files before = ServerFiles("SALES");
    const BatchRun run = Run(vlsJob, {"/S", "A:\\NOSUCH"});
    EXPECT_EQ(4, run.status) << Show(run);
    EXPECT_NE(std::string::npos, run.errors.find("setup: the setup frame could not start"));
    EXPECT_EQ(before, ServerFiles("SALES"));
}

// A run that shows no window looks at no display and loads no font: a DISPLAY naming an X
// server that is gone cannot stop it, fontconfig (given a configuration file that is not there,
// which it would complain of) is never started, and with XDG_RUNTIME_DIR unset, as under cron
// or sudo, nothing stray reaches standard error.
TEST_F(UnattendedTest, ARunWithoutAWindowNeedsNoDisplayAndNoFonts) {
    Build({"SALES"});
    test_support::WriteHostFile(Disk() + "/JOB.INI", vlsJob);
    // Goes up from 90 until no socket is found under that number, so the DISPLAY set below leads
    // nowhere even on a machine where X servers are running.
    int number = 90; // the first display number with no X server behind it
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    // A bare name takes the variable out of the program's environment, and NAME=value sets it.
    // Without the platform and script variables the program has to manage without a window by its
    // own choice, not because the test told it to.
    const Strings environment = {"UI_SCRIPT",
                                 "UI_TRANSCRIPT",
                                 "QT_QPA_PLATFORM",
                                 "XDG_RUNTIME_DIR",
                                 "DISPLAY=:" + std::to_string(number),
                                 "FONTCONFIG_FILE=" + net.Root() + "/no-fonts.conf"};
    struct Case {
        Strings arguments;
        std::string outcome; // the last line of standard output
    };
    // The order matters. The preview must leave the server as it is so that the second run has
    // something to configure, and the restore needs the backup that the second run makes.
    const Case cases[] = {
        {{"/R", "JOB.INI", "/P"}, "SALES: previewed, nothing written"},
        {{"/R", "JOB.INI"}, "SALES: configured"},
        {{"/U", "SALES"}, "SALES: restored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const BatchRun run(
            test_support::RunSetup(net.Write(), "", Disk(), c.arguments, "", 60, environment));
        EXPECT_EQ(0, run.status) << Show(run);
        // Standard error must be empty, not merely free of known messages: under cron, a single
        // stray line would be mailed to someone at each run.
        EXPECT_EQ("", run.errors);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(c.outcome, run.lines.back());
    }
    // Restored: the files as they were before the Config.
    EXPECT_EQ(test_support::installedConfiguration, Sys("SALES", test_support::configFile));
    EXPECT_EQ(test_support::stopScript, Sys("SALES", test_support::stopScriptFile));
}

// The preview printed before the run is the run: its diffs are those of the files before and
// after, line for line, and the modules it names are those copied.
TEST_F(UnattendedTest, ThePreviewPrintedIsWhatTheRunWrites) {
    Build({"SALES"});
    const Files before = ServerFiles("SALES");
    const BatchRun run = Run(vlsJob);
    ASSERT_EQ(0, run.status) << Show(run);
    // Taken after the run and compared with the snapshot from before it. ExpectedPreview makes its
    // diffs from these two, so the printed preview is measured against the files and not against
    // the program's own account.
    const Files after = ServerFiles("SALES");
    EXPECT_EQ(ExpectedPreview("SALES", before, after), run.preview);
    // The module was not there before the run, so the preview's "(new file)" is right and the copy
    // checked next is this run's own.
    EXPECT_FALSE(before.count("SYS/KEELVANE/NLM/AUTOLDR5.NLM"));
    EXPECT_TRUE(after.count("SYS/KEELVANE/NLM/AUTOLDR5.NLM"));
}

// With /P the same preview is printed, and nothing is written.
TEST_F(UnattendedTest, PreviewModePrintsTheSamePreview) {
    Build({"SALES"});
    const Files before = ServerFiles("SALES");
    // The preview has to come first. After the real run the server would be configured, and a
    // preview would report that nothing changes.
    const BatchRun previewed = Run(vlsJob, {"/P"});
    EXPECT_EQ(0, previewed.status) << Show(previewed);
    EXPECT_EQ(before, ServerFiles("SALES"));
    const BatchRun run = Run(vlsJob);
    EXPECT_EQ(run.preview, previewed.preview);
    // Two empty lists would also be equal, so the comparison above proves something only together
    // with this line.
    EXPECT_FALSE(run.preview.empty());
}

// Standard output is written in blocks, yet in one stream with standard error its lines stay in
// the order things happened: the question answered before the copy's failure is told, the
// outcome after it.
TEST_F(UnattendedTest, OutputAndErrorsInOneStreamStayInOrder) {
    Build({"SALES", "ENG"});
    fs::remove(Disk() + "/AUTOLDR5.MSG");
    std::string job = vlsJob;
    job.replace(job.find("Servers=SALES"), 13, "Servers=SALES,ENG");
    test_support::WriteHostFile(Disk() + "/JOB.INI", job);
    const std::string both = net.Root() + "/both";
    test_support::WriteHostFile(both, "#!/bin/sh\nexec \"$PROGRAM_UNDER_TEST\" \"$@\" 2>&1\n");
    fs::permissions(both, fs::perms::owner_all);
    const ProgramRun run =
        test_support::RunSetup(net.Write(), "", Disk(), {"/R", "JOB.INI"}, both, 60,
                               {"UI_SCRIPT", "UI_TRANSCRIPT", "QT_QPA_PLATFORM",
                                "PROGRAM_UNDER_TEST=" + test_support::ProgramFolder() + "/setup"});
    EXPECT_EQ(4, run.status) << run.output << run.errors;
    Strings lines;
    std::istringstream stream(run.output);
    for (std::string line; std::getline(stream, line);) {
        if (line.find(": preview: ") == std::string::npos)
            lines.push_back(line);
    }
    const std::string failed = "SALES: 1037 Changer Setup Failed ! Please contact Halvard "
                               "Software Inc. at 1-800-HALV-TEC. -> ok";
    // The toolkit's failure is met while the run's plan reads the copy list, before 1052.
    ASSERT_GE(lines.size(), 5u) << run.output;
    EXPECT_EQ((Strings{"setup toolkit: cannot read the source file " + Disk() +
                           "/AUTOLDR5.MSG: it does not exist",
                       "setup toolkit: reading A:\\AUTOLDR5.MSG for x:\\ failed", failed,
                       "SALES: stopped: message 1037", "ENG: not run"}),
              Strings(lines.end() - 5, lines.end()))
        << run.output;
}

// The same job a second time finds every file as it would write it: nothing is written, not a
// backup, and the server is told apart from one that changed.
TEST_F(UnattendedTest, ASecondRunOfTheSameJobWritesNothing) {
    Build({"SALES", "ENG"});
    std::string job = vlsJob;
    job.replace(job.find("Servers=SALES"), 13, "Servers=SALES,ENG");
    const BatchRun first = Run(job);
    ASSERT_EQ(0, first.status) << Show(first);
    // A module put back as it was before on ENG: only that copy is left to make there.
    test_support::WriteHostFile(net.HostPath("ENG", "SYS", "KEELVANE\\NLM\\AUTOLDR5.NLM"),
                                "an older driver");
    const Files sales = ServerFiles("SALES");
    const std::string salesConfig = net.HostPath("SALES", "SYS", test_support::configFile);
    struct stat before {};
    ASSERT_EQ(0, ::stat(salesConfig.c_str(), &before));
    const BatchRun again = Run(job);
    EXPECT_EQ(0, again.status) << Show(again);
    ASSERT_GE(again.lines.size(), 2u);
    EXPECT_EQ((Strings{"SALES: unchanged", "ENG: configured"}), Outcomes(again.lines));
    EXPECT_TRUE(HasLine(again, "SALES: 1116 The server has this configuration already ! Nothing "
                               "was written: no backup, no copy, no change. -> ok"));
    EXPECT_FALSE(HasLine(again, "SALES: " + std::string(confirmText) + " -> yes"));
    EXPECT_TRUE(HasLine(again, "ENG: " + std::string(confirmText) + " -> yes"));
    EXPECT_EQ(sales, ServerFiles("SALES"));
    struct stat after {};
    ASSERT_EQ(0, ::stat(salesConfig.c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(test_support::driverModule, Sys("ENG", "KEELVANE\\NLM\\AUTOLDR5.NLM"));
    EXPECT_TRUE(
        std::count(again.preview.begin(), again.preview.end(),
                   "SALES: preview: Nothing changes on the server: Config writes nothing."));
    EXPECT_TRUE(
        std::count(again.preview.begin(), again.preview.end(),
                   "ENG: preview:   AUTOLDR5.MSG  (the same file is on the server already)"));
}

// With --json, standard output holds one JSON object per server and nothing else; the messages
// go to standard error.
TEST_F(UnattendedTest, TheJsonReportGivesEachServersOutcomeFilesAndBackups) {
    Build({"SALES", "ENG", "ACCT"});
    net.Semaphore("ENG", "K50State", 2, 1); // ENG's backup server runs
    const std::string netCfg = net.Write();
    test_support::SemaphoreHolder otherConfig(netCfg, "ACCT", "KVSetup.Config", 0);
    ASSERT_TRUE(otherConfig.Holding()) << otherConfig.Output();
    std::string job = vlsJob;
    job.replace(job.find("Servers=SALES"), 13, "Servers=SALES,ENG,NOSUCH,ACCT");
    test_support::WriteHostFile(Disk() + "/JOB.INI", job);
    const ProgramRun run =
        test_support::RunSetupUnattended(netCfg, Disk(), {"/R", "JOB.INI", "--json"});
    EXPECT_EQ(1, run.status) << run.errors;
    std::istringstream stream(run.output);
    Strings objects;
    for (std::string line; std::getline(stream, line);)
        objects.push_back(line);
    ASSERT_EQ(4u, objects.size()) << run.output;
    // Refused by the lock another program holds: its message with the holder named, no "%s".
    EXPECT_EQ(0u, objects[3].find("{\"server\":\"ACCT\",\"outcome\":\"refused\",\"preview\":"
                                  "false,\"message\":{\"number\":1100,\"text\":\"Another "
                                  "program is configuring this server !\\nThe workstation "))
        << objects[3];
    EXPECT_EQ(std::string::npos, objects[3].find("%s")) << objects[3];
    const std::string cfg = "SALES/SYS:\\\\KEELVANE\\\\NLM\\\\mediasvc.cfg";
    for (const std::string& part :
         {std::string("{\"server\":\"SALES\",\"outcome\":\"configured\",\"preview\":false,"
                      "\"message\":null,\"reason\":\"configured\",\"files\":[{\"path\":\"") +
              cfg + "\",\"before\":\"[NLM]\\r\\nNLM1=standard group-TAPES scsiid-01\\r\\n",
          std::string("{\"path\":\"SALES/SYS:\\\\SYSTEM\\\\kstop.ncf\",\"before\":\""),
          std::string("{\"path\":\"SALES/SYS:\\\\KEELVANE\\\\NLM\\\\AUTOLDR5.NLM\","
                      "\"before_digest\":null,\"after_digest\":\"sha256:") +
              win::Sha256Hex(test_support::driverModule) + "\"}",
          std::string(
              "\"backups\":[\"SALES/SYS:\\\\KEELVANE\\\\NLM\\\\mediasvc.hsi\","
              "\"SALES/SYS:\\\\KEELVANE\\\\NLM\\\\mediasvc.hs0\","
              "\"SALES/SYS:\\\\SYSTEM\\\\kstop.hsi\",\"SALES/SYS:\\\\SYSTEM\\\\kstop.hs0\"],"
              "\"notices\":[]}")})
        EXPECT_NE(std::string::npos, objects[0].find(part)) << part << "\n" << objects[0];
    EXPECT_EQ("{\"server\":\"ENG\",\"outcome\":\"refused\",\"preview\":false,\"message\":"
              "{\"number\":1024,\"text\":\"Cannot install changer option while Keelvane is "
              "activated !\\nDeactivate Keelvane before continuing with the installation.\"},"
              "\"reason\":\"message 1024\",\"files\":[],\"backups\":[],\"notices\":[]}",
              objects[1]);
    EXPECT_EQ("{\"server\":\"NOSUCH\",\"outcome\":\"refused\",\"preview\":false,\"message\":null,"
              "\"reason\":\"not a server that carries the backup server\",\"files\":[],"
              "\"backups\":[],\"notices\":[]}",
              objects[2]);
    EXPECT_NE(std::string::npos, run.errors.find("SALES: configured\n")) << run.errors;

    // Previewed again: nothing to change, nothing written.
    job.replace(job.find("Servers=SALES,ENG,NOSUCH,ACCT"), 29, "Servers=SALES");
    test_support::WriteHostFile(Disk() + "/JOB.INI", job);
    const Files before = ServerFiles("SALES");
    const ProgramRun previewed =
        test_support::RunSetupUnattended(net.Write(), Disk(), {"/R", "JOB.INI", "/P", "--json"});
    EXPECT_EQ(0, previewed.status) << previewed.errors;
    EXPECT_EQ("{\"server\":\"SALES\",\"outcome\":\"unchanged\",\"preview\":true,\"message\":null,"
              "\"reason\":\"unchanged\",\"files\":[],\"backups\":[],\"notices\":[]}\n",
              previewed.output);
    EXPECT_EQ(before, ServerFiles("SALES"));
}

// Previewed over many servers, the servers whose changes are the same are told once.
TEST_F(UnattendedTest, APreviewOfManyServersTellsEachDistinctChangeOnce) {
    Build({"SALES", "ENG", "ACCT"});
    test_support::WriteHostFile(net.HostPath("ENG", "SYS", test_support::configFile),
                                "[NLM]\r\nNLM1=standard group-TAPES scsiid-01\r\n");
    const BatchRun one = Run(vlsJob, {"/P"});
    ASSERT_EQ(0, one.status) << Show(one);
    std::string job = vlsJob;
    job.replace(job.find("Servers=SALES"), 13, "Servers=SALES,ENG,ACCT");
    test_support::WriteHostFile(Disk() + "/JOB.INI", job);
    const ProgramRun run =
        test_support::RunSetupUnattended(net.Write(), Disk(), {"/R", "JOB.INI", "/P"});
    EXPECT_EQ(0, run.status) << run.errors;
    std::istringstream stream(run.output);
    Strings lines;
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    Strings expected = {"2 servers: the same change (SALES, ACCT)"};
    for (const std::string& line : one.preview)
        expected.push_back(line.substr(std::string("SALES: ").size()));
    const auto group = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(lines.end(), group) << run.output;
    EXPECT_EQ(expected,
              Strings(group, group + std::min<ptrdiff_t>(expected.size(), lines.end() - group)));
    EXPECT_NE(lines.end(),
              std::find(lines.begin(), lines.end(),
                        "ENG: preview: --- ENG/SYS:\\KEELVANE\\NLM\\mediasvc.cfg (now)"))
        << run.output;
    EXPECT_EQ((Strings{"SALES: previewed, nothing written", "ENG: previewed, nothing written",
                       "ACCT: previewed, nothing written"}),
              Outcomes(lines));
}
