// The built program's Config run under faults caused for real: a disk that cannot take a file
// at each step, a kill at every write, links at the backup names, two programs on one server,
// and holders of the server's semaphores that were killed. Every server file must come out
// wholly old or wholly new, and nothing may be reported as done that was not.
#include "tests/setup/install/install_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/program_run.h"
#include "tests/support/read_only_mount.h"
#include "tests/support/semaphore_holder.h"
#include "tests/support/temp_folder.h"

#include "platform/netware/semaphore_holder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <unistd.h>

namespace {

using test_support::InstallWorld;
using test_support::NetworkFixture;
using test_support::ProgramRun;

const char* const confirm = "click 1025\nclick 1\nanswer yes Are you sure\n";
const char* const succeeded = "answer ok Changer Setup Succeeded\n";

const std::vector<std::string> serverFiles = {
    test_support::configFile,      test_support::configBackup,   "KEELVANE\\NLM\\AUTOLDR5.NLM",
    "KEELVANE\\NLM\\AUTOLDR5.MSG", test_support::stopScriptFile, test_support::stopScriptBackup};

using Files = std::map<std::string, std::optional<std::string>>;

// The record a Config run keeps on the server while it changes it.
const char* const recordFile = "KEELVANE\\NLM\\mediasvc.trn";

// A server with its files large enough that a file-size limit can stop any one step alone:
// configuration < module < stop script, each larger than the program's transcript.
struct LargeWorld {
    std::string configuration =
        std::string(test_support::installedConfiguration) + "; " + std::string(4000, 'c') + "\r\n";
    std::string script = "rem " + std::string(12000, 's') + "\r\n" + test_support::stopScript;
    std::string module = std::string(8000, 'm');

    void Build(NetworkFixture& net) const {
        InstallWorld world;
        world.script = script;
        world.Build(net);
        net.Server("SALES").Volume("SYS").File(test_support::configFile, configuration);
        test_support::WriteHostFile(net.Root() + "/disk/AUTOLDR5.NLM", module);
        net.CurrentDrive('A');
    }
};

class ConfigFaultsTest : public ::testing::Test {
protected:
    ConfigFaultsTest() { world.Build(net); }

    ProgramRun Run(const std::string& script) {
        return test_support::RunSetup(net.Write(), script, net.Root() + "/disk");
    }
    Files ServerFiles() const {
        Files files;
        for (const std::string& path : serverFiles)
            files[path] = net.ReadFile("SALES", "SYS", path);
        return files;
    }
    // Nothing but whole files in the two folders: no temporary file is left.
    void ExpectNoTemporaryFiles() const {
        for (const char* folder : {test_support::nlmFolder, "SYSTEM"}) {
            const std::string listing = net.Listing("SALES", "SYS", folder);
            EXPECT_EQ(std::string::npos, (" " + listing).find(" .")) << folder << ": " << listing;
        }
    }
    static bool HasLine(const ProgramRun& run, const std::string& start) {
        for (const std::string& line : run.transcript)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }

    LargeWorld world;
    NetworkFixture net;
};

// The server's files after one undisturbed run of the same world.
Files FilesOfACleanRun() {
    NetworkFixture net;
    LargeWorld().Build(net);
    ProgramRun run =
        test_support::RunSetup(net.Write(), std::string(confirm) + succeeded, net.Root() + "/disk");
    EXPECT_EQ("dialog 1001 end 1", run.transcript.empty() ? "" : run.transcript.back());
    Files files;
    for (const std::string& path : serverFiles)
        files[path] = net.ReadFile("SALES", "SYS", path);
    return files;
}

} // namespace

// A disk that cannot take the file of one step: that step's message, and the server exactly as
// it was, since every file is written before any is put in place.
TEST_F(ConfigFaultsTest, AFileTheDiskCannotTakeAtEachStep) {
    const Files before = ServerFiles();
    struct Case {
        const char* step;
        rlim_t limit;
        std::string answer;
        std::string message;
        std::string rest = "close\nanswer yes\n";
    };
    const Case cases[] = {
        {"configuration backup", 3000, "answer ok Error making a copy of configuration",
         "message 0x10 Error making a copy of configuration file !"},
        {"configuration", world.configuration.size() + 1, "answer ok Error writing configuration",
         "message 0x10 Error writing configuration file !\\nOperation cancelled."},
        // The toolkit ends the program.
        {"modules", 6000, "answer ok Changer Setup Failed", "message 0x2010 Changer Setup Failed",
         ""},
        {"stop script backup", 10000, "answer ok Error making a copy of KSTOP",
         "message 0x10 Error making a copy of KSTOP.NCF"},
        {"stop script edit", world.script.size() + 5, "answer ok Error modifying KSTOP",
         "message 0x10 Error modifying KSTOP.NCF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        NetworkFixture fresh;
        world.Build(fresh);
        const std::string netCfg = fresh.Write();
        ProgramRun run;
        {
            test_support::FileSizeLimit limit(c.limit);
            run = test_support::RunSetup(netCfg, std::string(confirm) + c.answer + "\n" + c.rest,
                                         fresh.Root() + "/disk");
        }
        EXPECT_TRUE(HasLine(run, c.message)) << testing::PrintToString(run.transcript);
        EXPECT_FALSE(HasLine(run, "message 0x40 Changer Setup Succeeded"));
        for (const std::string& path : serverFiles)
            EXPECT_TRUE(before.at(path) == fresh.ReadFile("SALES", "SYS", path)) << path;
        for (const char* folder : {test_support::nlmFolder, "SYSTEM"})
            EXPECT_EQ(std::string::npos, (" " + fresh.Listing("SALES", "SYS", folder)).find(" ."))
                << folder;
    }
}

// A kill at every write of the run, one run each: every file is wholly old or wholly new, and a
// normal run afterwards succeeds, removes what the killed one left, and installs everything.
TEST_F(ConfigFaultsTest, AKillAtEveryWriteLosesNothing) {
    const Files before = ServerFiles();
    const Files after = FilesOfACleanRun();
    bool finished = false;
    int kills = 0;
    for (int step = 1; step < 250 && !finished; ++step) {
        SCOPED_TRACE("killed at write " + std::to_string(step));
        NetworkFixture fresh;
        world.Build(fresh);
        const std::string netCfg = fresh.Write();
        ::setenv("SETUP_KILL_AT_WRITE", std::to_string(step).c_str(), 1);
        ProgramRun killed = test_support::RunSetup(netCfg, std::string(confirm) + succeeded,
                                                   fresh.Root() + "/disk");
        ::unsetenv("SETUP_KILL_AT_WRITE");
        finished = killed.status == 0;
        if (finished) {
            EXPECT_EQ("dialog 1001 end 1", killed.transcript.back());
            break;
        }
        ++kills;
        EXPECT_EQ(-1, killed.status);
        for (const std::string& path : serverFiles) {
            const std::optional<std::string> now = fresh.ReadFile("SALES", "SYS", path);
            // A backup made again over a backup holds the file it copies: old or new too.
            EXPECT_TRUE(
                now == before.at(path) || now == after.at(path) ||
                (path == test_support::configBackup && now == after.at(test_support::configFile)))
                << path;
        }
        // The first state's backups are not there yet, or whole.
        for (const auto& [first, of] :
             {std::pair{"KEELVANE\\NLM\\mediasvc.hs0", test_support::configFile},
              std::pair{"SYSTEM\\kstop.hs0", test_support::stopScriptFile}}) {
            const std::optional<std::string> now = fresh.ReadFile("SALES", "SYS", first);
            EXPECT_TRUE(!now || now == before.at(of)) << first;
        }
        // A run cut off after its record is in place is put right when the server is chosen at
        // the start: finished here, and the Config then has nothing left to write.
        const bool cutOff = fresh.ReadFile("SALES", "SYS", recordFile).has_value();
        const std::string script =
            cutOff ? "answer yes The last Config\nanswer ok The Config\nclick 1025\nclick 1\n"
                     "answer ok The server has this configuration already\n"
                   : std::string(confirm) + succeeded;
        ProgramRun again = test_support::RunSetup(netCfg, script, fresh.Root() + "/disk");
        ASSERT_EQ("dialog 1001 end 1", again.transcript.empty() ? "" : again.transcript.back())
            << testing::PrintToString(again.transcript);
        for (const char* path : {test_support::configFile, "KEELVANE\\NLM\\AUTOLDR5.NLM",
                                 "KEELVANE\\NLM\\AUTOLDR5.MSG", test_support::stopScriptFile})
            EXPECT_EQ(after.at(path), fresh.ReadFile("SALES", "SYS", path)) << path;
        for (const char* folder : {test_support::nlmFolder, "SYSTEM"})
            EXPECT_EQ(std::string::npos, (" " + fresh.Listing("SALES", "SYS", folder)).find(" ."))
                << folder;
    }
    EXPECT_TRUE(finished);
    EXPECT_GE(kills, 8); // at least one write of each of the eight files
}

// Links at the backup names, to the files they back up: the links give way to real backups and
// the files they pointed to are never emptied.
TEST_F(ConfigFaultsTest, LinksAtTheBackupNames) {
    namespace fs = std::filesystem;
    fs::create_symlink("mediasvc.cfg", net.HostPath("SALES", "SYS", test_support::configBackup));
    fs::create_symlink("kstop.ncf", net.HostPath("SALES", "SYS", test_support::stopScriptBackup));
    const Files after = FilesOfACleanRun();
    ProgramRun run = Run(std::string(confirm) + succeeded);
    EXPECT_EQ("dialog 1001 end 1", run.transcript.back());
    EXPECT_FALSE(fs::is_symlink(net.HostPath("SALES", "SYS", test_support::configBackup)));
    EXPECT_FALSE(fs::is_symlink(net.HostPath("SALES", "SYS", test_support::stopScriptBackup)));
    EXPECT_EQ(ServerFiles(), after);
}

// Another program holds the server's configuration lock: this one is told so, with the holder's
// workstation and since when, and changes nothing. When the holder is killed, the lock goes with
// it.
TEST_F(ConfigFaultsTest, AnotherProgramConfiguringTheServer) {
    const Files before = ServerFiles();
    const std::string netCfg = net.Write();
    test_support::SemaphoreHolder other(netCfg, "SALES", "KVSetup.Config", 0);
    ASSERT_TRUE(other.Holding()) << other.Output();
    // The lock is taken before the preview reads the server: the refusal comes first.
    ProgramRun refused = Run("click 1025\nanswer ok Another program\nclose\nanswer yes\n");
    EXPECT_EQ(0, refused.status) << refused.errors;
    EXPECT_FALSE(HasLine(refused, "dialog 4001")) << testing::PrintToString(refused.transcript);
    const std::string held = "message 0x10 Another program is configuring this server !\\nThe "
                             "workstation " +
                             netware::ThisHolder().host + " (this one, process " +
                             std::to_string(other.Process()) + ") has held it since ";
    EXPECT_TRUE(std::any_of(refused.transcript.begin(), refused.transcript.end(),
                            [&](const std::string& line) { return line.rfind(held, 0) == 0; }))
        << held << testing::PrintToString(refused.transcript);
    EXPECT_EQ(before, ServerFiles());
    other.Kill();
    ProgramRun run = Run(std::string(confirm) + succeeded);
    EXPECT_EQ("dialog 1001 end 1", run.transcript.back());
}

// Two programs started together on one server, again and again: each either does the whole
// Config or is told that the other is configuring; never both interleaved.
TEST_F(ConfigFaultsTest, TwoProgramsAtOnce) {
    const Files after = FilesOfACleanRun();
    // The last box is either the success or the refusal; a refused program then waits with no
    // script left, which ends it.
    const std::string script = std::string(confirm) + "answer ok\n";
    for (int pair = 0; pair < 10; ++pair) {
        SCOPED_TRACE(pair);
        NetworkFixture fresh;
        world.Build(fresh);
        const std::string netCfg = fresh.Write();
        const std::string disk = fresh.Root() + "/disk";
        auto start = [&] { return test_support::RunSetup(netCfg, script, disk); };
        std::future<ProgramRun> first = std::async(std::launch::async, start);
        std::future<ProgramRun> second = std::async(std::launch::async, start);
        int succeededRuns = 0;
        for (ProgramRun run : {first.get(), second.get()}) {
            const bool done = HasLine(run, "message 0x40 Changer Setup Succeeded");
            succeededRuns += done;
            // One that starts once the other is done finds nothing to change and writes nothing
            // (its box then meets the script's answer to the confirmation it no longer asks).
            const bool unchanged =
                std::any_of(run.transcript.begin(), run.transcript.end(), [](const auto& line) {
                    return line.find("The server has this configuration already") !=
                           std::string::npos;
                });
            if (!done && !unchanged) {
                // Refused at once after the Config click, before any preview: the script's
                // next line (the preview's Continue) then meets the refusal's box. One that
                // starts while the other's record is in place is told so at once, before the
                // click.
                EXPECT_TRUE(HasLine(run, "error: line 2: message box \"Another program is "
                                         "configuring this server") ||
                            HasLine(run, "error: line 1: message box \"Another program is "
                                         "configuring this server now"))
                    << testing::PrintToString(run.transcript);
            }
        }
        EXPECT_GE(succeededRuns, 1);
        for (const char* path : {test_support::configFile, "KEELVANE\\NLM\\AUTOLDR5.NLM",
                                 test_support::stopScriptFile})
            EXPECT_EQ(after.at(path), fresh.ReadFile("SALES", "SYS", path)) << path;
    }
}

// The backup server's holder of K50State killed while active: its count is gone, and Config runs.
TEST_F(ConfigFaultsTest, AKilledActivityHolderDoesNotBlock) {
    const std::string netCfg = net.Write();
    test_support::SemaphoreHolder backupServer(netCfg, "SALES", "K50State", 2);
    ASSERT_TRUE(backupServer.Holding()) << backupServer.Output();
    // The notice when the server is loaded, then the refusal of Config.
    ProgramRun refused = Run("answer ok Cannot install\nclick 1025\nanswer ok Cannot install\n"
                             "close\nanswer yes\n");
    EXPECT_TRUE(HasLine(refused, "message 0x10 Cannot install changer option"))
        << testing::PrintToString(refused.transcript);
    backupServer.Kill();
    ProgramRun run = Run(std::string(confirm) + succeeded);
    EXPECT_EQ("dialog 1001 end 1", run.transcript.back());
}

// A lock that cannot be taken for a reason of its own says that reason, in the dialog and in an
// unattended run, and nothing changes: no program runs elsewhere, so "Another program is
// configuring this server" would be untrue.
TEST_F(ConfigFaultsTest, ALockThatCannotBeTakenSaysWhy) {
    enum class Fault { DamagedFile, ReadOnlyServer, NotAttached };
    const struct {
        Fault fault;
        const char* name;
        const char* message;
    } cases[] = {
        {Fault::DamagedFile, "a damaged semaphore file",
         "1101 The semaphore file of this server is damaged !"},
        {Fault::ReadOnlyServer, "a read-only server folder", "1102 The server cannot be written !"},
        {Fault::NotAttached, "a server not attached",
         "1103 There is no connection to this server !"},
    };
    const std::string setup = test_support::ProgramFolder() + "/setup";
    std::string skipped;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Root writes through any mode bits: a read-only mount is what stops it.
        if (c.fault == Fault::ReadOnlyServer && ::geteuid() == 0 &&
            !test_support::ReadOnlyMountUnavailable().empty()) {
            skipped = std::string(c.name) + ": " + test_support::ReadOnlyMountUnavailable();
            continue;
        }
        NetworkFixture fresh;
        world.Build(fresh);
        std::string server = "SALES";
        std::string program = setup;
        TempFolder wrappers("wrapper");
        if (c.fault == Fault::DamagedFile) {
            test_support::WriteHostFile(fresh.ServerFolder("SALES") + "/.semaphores",
                                        "[KVSetup.Config]\r\nValue=running\r\nOpenCount=1\r\n");
        } else if (c.fault == Fault::ReadOnlyServer) {
            if (::geteuid() == 0) {
                program = wrappers.Path() + "/setup";
                test_support::WrapInReadOnlyMount(program, fresh.ServerFolder("SALES"), setup);
            } else {
                ASSERT_EQ(
                    0, std::system(("chmod -R a-w '" + fresh.ServerFolder("SALES") + "'").c_str()));
            }
        } else {
            // ENG carries the backup server, and the workstation has no connection to it.
            server = "ENG";
            fresh.Server("ENG")
                .Volume("SYS")
                .File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE")
                .File(test_support::configFile, test_support::groupAndChangerConfiguration)
                .Dir("SYSTEM");
        }
        const std::string netCfg = fresh.Write();
        const std::string disk = fresh.Root() + "/disk";
        const std::string before = fresh.ReadFile(server, "SYS", test_support::configFile).value();

        // ENG comes first in the list: loading it, the reader cannot map its home directory, and
        // a changer is described for Config to have one.
        const std::string choose = server == "SALES"
                                       ? ""
                                       : "answer ok Error constructing network path\n"
                                         "select 1002 Compaq Turbo DAT AutoLoader\nselect 1004 2\n"
                                         "type 1018 DAT\nclick 1022\n";
        ProgramRun dialog = test_support::RunSetup(
            netCfg, choose + "click 1025\nanswer ok\nclose\nanswer yes\n", disk, {}, program);
        const std::string text = std::string(c.message).substr(5);
        EXPECT_TRUE(HasLine(dialog, "message 0x10 " + text))
            << testing::PrintToString(dialog.transcript) << dialog.errors;

        test_support::WriteHostFile(disk + "/JOB.INI",
                                    "[Setup]\r\nServers=" + server +
                                        "\r\n[Changer1]\r\nType=Compaq Turbo DAT AutoLoader\r\n"
                                        "ScsiId=2\r\nDrive1Group=DAT\r\n"
                                        "[Answers]\r\nConfirm=Yes\r\n");
        ProgramRun batch =
            test_support::RunSetup(netCfg, "", disk, {"/R", "JOB.INI"}, program, 60,
                                   {"UI_SCRIPT", "UI_TRANSCRIPT", "QT_QPA_PLATFORM"});
        EXPECT_EQ(4, batch.status) << batch.output << batch.errors;
        EXPECT_NE(std::string::npos, (batch.output + batch.errors).find(server + ": " + c.message))
            << batch.output << batch.errors;
        EXPECT_EQ(std::string::npos, batch.output.find("Another program")) << batch.output;
        EXPECT_EQ(before, fresh.ReadFile(server, "SYS", test_support::configFile));
        if (c.fault == Fault::ReadOnlyServer && ::geteuid() != 0)
            std::system(("chmod -R u+w '" + fresh.ServerFolder("SALES") + "'").c_str());
    }
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

// SALES's home file leads to ENG: the configuration and the modules go to ENG, the stop script
// stays on SALES. ENG is checked like SALES: its backup server running refuses with 1024, a
// Config of another program on it with 1059, and neither server changes.
TEST(ConfigOnAHomeServerTest, TheServerTheHomeFileLeadsToIsCheckedAndLocked) {
    const struct {
        const char* name;
        const char* semaphore;
        int value;
        std::string script;
        std::string message;
    } cases[] = {
        {"its backup server running", "K50State", 2, "click 1025\nanswer ok Cannot install\n",
         "message 0x10 Cannot install changer option while Keelvane is activated !"},
        {"another program configuring it", "KVSetup.Config", 0,
         // The locks are taken before the preview reads the servers.
         "click 1025\nanswer ok Another program\n",
         "message 0x10 Another program is configuring this server !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkFixture net;
        InstallWorld world;
        world.configuration = false;
        world.Build(net);
        net.Server("SALES").Volume("SYS").File("PUBLIC\\KEELVANE.HOM", "ENG/SYS:\\KEELVANE");
        // ENG itself is not offered: it has no home file of its own.
        net.Server("ENG").Volume("SYS").File(test_support::configFile,
                                             test_support::installedConfiguration);
        net.Attached({"SALES", "ENG"});
        const std::string netCfg = net.Write();
        const std::string engBefore = net.Listing("ENG", "SYS", test_support::nlmFolder);
        test_support::SemaphoreHolder other(netCfg, "ENG", c.semaphore, c.value);
        ASSERT_TRUE(other.Holding()) << other.Output();
        ProgramRun run =
            test_support::RunSetup(netCfg, c.script + "close\nanswer yes\n", net.Root() + "/disk");
        bool told = false;
        for (const std::string& line : run.transcript)
            told = told || line.rfind(c.message, 0) == 0;
        EXPECT_TRUE(told) << testing::PrintToString(run.transcript);
        EXPECT_EQ(engBefore, net.Listing("ENG", "SYS", test_support::nlmFolder));
        EXPECT_EQ(test_support::installedConfiguration,
                  net.ReadFile("ENG", "SYS", test_support::configFile));
        EXPECT_EQ("kstop.ncf", net.Listing("SALES", "SYS", "SYSTEM"));
        // Once the other holder is gone, Config writes to both.
        other.Kill();
        ProgramRun done =
            test_support::RunSetup(netCfg, std::string(confirm) + succeeded, net.Root() + "/disk");
        EXPECT_EQ("dialog 1001 end 1", done.transcript.back())
            << testing::PrintToString(done.transcript);
        EXPECT_TRUE(net.ReadFile("ENG", "SYS", "KEELVANE\\NLM\\AUTOLDR5.NLM"));
        EXPECT_EQ(test_support::editedStopScript,
                  net.ReadFile("SALES", "SYS", test_support::stopScriptFile));
    }
}
