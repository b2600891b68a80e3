// The built program's preview and restore on a throw-away network: Cancel in the preview changes
// nothing; the restore from the dialog's system menu and as setup /U SERVER after one and after
// two Config runs; each refusal; the first state kept through them all.
#include "tests/setup/install/install_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/semaphore_holder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace {

using test_support::NetworkFixture;
using test_support::ProgramRun;
using Strings = std::vector<std::string>;

const char* const config = "click 1025\nclick 1\nanswer yes Are you sure\n"
                           "answer ok Changer Setup Succeeded\n";
// Clear, another changer, then Config: the server's changers replaced.
const char* const clearAndConfig =
    "click 1023\nselect 1002 Compaq Turbo DAT AutoLoader\nselect 1004 2\ntype 1018 DAT\n"
    "click 1022\nclick 1025\nclick 1\nanswer yes Are you sure\n"
    "answer ok Changer Setup Succeeded\n";
const char* const closeDialog = "close\nanswer yes\n";
const char* const firstConfig = "KEELVANE\\NLM\\mediasvc.hs0";
const char* const firstScript = "SYSTEM\\kstop.hs0";

using test_support::Lines;

bool Has(const Strings& lines, const std::string& start) {
    return test_support::HasLineStarting(lines, start);
}

class RestoreProgramTest : public ::testing::Test {
protected:
    RestoreProgramTest() {
        test_support::InstallWorld().Build(net);
        net.CurrentDrive('A');
    }

    ProgramRun Run(const std::string& script) {
        return test_support::RunSetup(net.Write(), script, Disk());
    }
    ProgramRun Restore() {
        return test_support::RunSetupUnattended(net.Write(), Disk(), {"/U", "sales"});
    }
    std::string Disk() const { return net.Root() + "/disk"; }
    std::optional<std::string> Sys(const std::string& path) const {
        return net.ReadFile("SALES", "SYS", path);
    }
    // The configuration and the stop script, as they are now.
    std::pair<std::optional<std::string>, std::optional<std::string>> Files() const {
        return {Sys(test_support::configFile), Sys(test_support::stopScriptFile)};
    }

    NetworkFixture net;
};

} // namespace

TEST_F(RestoreProgramTest, CancelInThePreviewChangesNothing) {
    const std::string before = net.Listing("SALES", "SYS", test_support::nlmFolder);
    for (const char* cancel : {"click 2\n", "key escape\n", "close\n"}) {
        SCOPED_TRACE(cancel);
        ProgramRun run = Run(std::string("click 1025\n") + cancel + closeDialog);
        EXPECT_EQ(0, run.status) << run.errors;
        EXPECT_TRUE(Has(run.transcript, "dialog 4001 end 2"));
        EXPECT_FALSE(Has(run.transcript, "message 0x24 Are you sure"));
        EXPECT_EQ(before, net.Listing("SALES", "SYS", test_support::nlmFolder));
        EXPECT_EQ(test_support::installedConfiguration, Sys(test_support::configFile));
        EXPECT_EQ(test_support::stopScript, Sys(test_support::stopScriptFile));
        EXPECT_EQ("kstop.ncf", net.Listing("SALES", "SYS", "SYSTEM"));
    }
}

// From the system menu by its letter (Alt+Space, P): the preview the other way, then the files.
TEST_F(RestoreProgramTest, TheSystemMenuRestoresTheStateBeforeTheLastConfig) {
    ASSERT_EQ(0, Run(config).status);
    const auto configured = Files();
    ASSERT_NE(test_support::installedConfiguration, configured.first);
    // Cancel first: nothing changes.
    ProgramRun cancelled = Run(std::string("sysmenu p\nclick 2\n") + closeDialog);
    EXPECT_EQ(0, cancelled.status) << cancelled.errors;
    EXPECT_TRUE(Has(cancelled.transcript, "dialog 4001 end 2"));
    EXPECT_EQ(configured, Files());

    ProgramRun run =
        Run(std::string("sysmenu P\nclick 1\nanswer ok Previous configuration restored\n") +
            closeDialog);
    EXPECT_EQ(0, run.status) << run.errors;
    EXPECT_TRUE(Has(run.transcript, "dialog 4001 end 1"));
    EXPECT_EQ(test_support::installedConfiguration, Sys(test_support::configFile));
    EXPECT_EQ(test_support::stopScript, Sys(test_support::stopScriptFile));
    EXPECT_EQ(test_support::installedConfiguration, Sys(firstConfig));
    // The modules the Config added are gone with it, and no temporary file is left.
    EXPECT_EQ("mediasvc.cfg mediasvc.hs0 mediasvc.hsi",
              net.Listing("SALES", "SYS", test_support::nlmFolder));
}

// A Config after a restore in the same run of the program writes the restored table, not the one
// shown before the restore: the file is what a Config makes of the restored file on its own,
// and the backup is the restored file.
TEST_F(RestoreProgramTest, AConfigAfterARestoreKeepsTheRestoredFile) {
    NetworkFixture untouched;
    test_support::InstallWorld().Build(untouched);
    untouched.CurrentDrive('A');
    ASSERT_EQ(0,
              test_support::RunSetup(untouched.Write(), config, untouched.Root() + "/disk").status);
    const std::optional<std::string> restoredTable =
        untouched.ReadFile("SALES", "SYS", test_support::configFile);

    ASSERT_EQ(0, Run(clearAndConfig).status);
    ASSERT_NE(restoredTable, Sys(test_support::configFile));
    ProgramRun run = Run(
        std::string("sysmenu p\nclick 1\nanswer ok Previous configuration restored\n") + config);
    EXPECT_EQ(0, run.status) << run.errors;
    EXPECT_TRUE(Has(run.transcript, "dialog 1001 end 1"));
    EXPECT_EQ(restoredTable, Sys(test_support::configFile));
    EXPECT_EQ(test_support::installedConfiguration, Sys(test_support::configBackup));
    EXPECT_EQ(test_support::editedStopScript, Sys(test_support::stopScriptFile));
}

// Two runs in a row: the backup holds the state before the second, the first state stays, and
// setup /U puts back the state after the first run.
TEST_F(RestoreProgramTest, AfterTwoConfigRunsTheFirstRunsStateComesBack) {
    ASSERT_EQ(0, Run(config).status);
    const auto afterFirst = Files();
    ASSERT_EQ(0, Run(clearAndConfig).status);
    ASSERT_NE(afterFirst.first, Sys(test_support::configFile));
    EXPECT_EQ(afterFirst.first, Sys(test_support::configBackup));
    EXPECT_EQ(test_support::installedConfiguration, Sys(firstConfig));
    EXPECT_EQ(test_support::stopScript, Sys(firstScript));

    ProgramRun run = Restore();
    const Strings lines = Lines(run.output);
    EXPECT_EQ(0, run.status) << run.output << run.errors;
    EXPECT_EQ("SALES: restored", lines.empty() ? "" : lines.back());
    EXPECT_TRUE(Has(lines, "SALES: preview: +++ SALES/SYS:\\KEELVANE\\NLM\\mediasvc.cfg (after "
                           "restore)"))
        << run.output;
    EXPECT_TRUE(Has(lines, "SALES: 1069 Previous configuration restored !"));
    EXPECT_EQ(afterFirst, Files());
    EXPECT_EQ(test_support::installedConfiguration, Sys(firstConfig));
    EXPECT_EQ(test_support::stopScript, Sys(firstScript));
}

// Only a file the program saved itself comes back: no generation, or a kept file that is not
// the one saved (emptied, a note, a program header, cut short, a folder, too large), refuses
// with nothing changed.
TEST(RestoreRefused, WithoutAFileTheProgramSaved) {
    struct Case {
        const char* name;
        std::function<void(const std::string& kept)> damage; // null: no Config before
        const char* message;
    };
    const Case cases[] = {
        {"no generation", nullptr, "1065 There is no previous configuration"},
        {"an empty kept file",
         [](const std::string& kept) { test_support::WriteHostFile(kept, ""); },
         "1151 A saved file of that configuration is damaged"},
        {"a note",
         [](const std::string& kept) {
             test_support::WriteHostFile(kept, "remember to order tapes\r\n");
         },
         "1151 A saved file of that configuration is damaged"},
        {"300 bytes of a program header",
         [](const std::string& kept) {
             test_support::WriteHostFile(kept, "MZ" + std::string(298, '\x90'));
         },
         "1151 A saved file of that configuration is damaged"},
        {"cut short",
         [](const std::string& kept) {
             const std::string text = *test_support::ReadHostFile(kept);
             test_support::WriteHostFile(kept, text.substr(0, text.size() / 2));
         },
         "1151 A saved file of that configuration is damaged"},
        {"a folder",
         [](const std::string& kept) {
             std::filesystem::remove(kept);
             std::filesystem::create_directory(kept);
         },
         "1151 A saved file of that configuration is damaged"},
        {"larger than a configuration",
         [](const std::string& kept) {
             test_support::WriteHostFile(kept, std::string(2 << 20, ';'));
         },
         "1151 A saved file of that configuration is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkFixture net;
        test_support::InstallWorld().Build(net);
        net.CurrentDrive('A');
        const std::string disk = net.Root() + "/disk";
        if (c.damage) {
            ASSERT_EQ(0, test_support::RunSetup(net.Write(), config, disk).status);
            c.damage(net.HostPath("SALES", "SYS", "KEELVANE\\HISTORY\\G00001.CFG"));
        }
        const auto files =
            std::make_pair(net.ReadFile("SALES", "SYS", test_support::configFile),
                           net.ReadFile("SALES", "SYS", test_support::stopScriptFile));
        ProgramRun run = test_support::RunSetupUnattended(net.Write(), disk, {"/U", "SALES"});
        const Strings lines = Lines(run.output + run.errors);
        EXPECT_EQ(4, run.status) << run.output << run.errors;
        EXPECT_TRUE(Has(lines, std::string("SALES: ") + c.message)) << run.output;
        EXPECT_FALSE(Has(lines, "SALES: preview:")) << run.output;
        EXPECT_EQ(files,
                  std::make_pair(net.ReadFile("SALES", "SYS", test_support::configFile),
                                 net.ReadFile("SALES", "SYS", test_support::stopScriptFile)));
    }
}

TEST_F(RestoreProgramTest, NoRestoreWhileTheBackupServerRuns) {
    ASSERT_EQ(0, Run(config).status);
    const auto configured = Files();
    const std::string netCfg = net.Write();
    test_support::SemaphoreHolder backupServer(netCfg, "SALES", "K50State", 2);
    ASSERT_TRUE(backupServer.Holding());
    ProgramRun run = Restore();
    EXPECT_EQ(4, run.status) << run.output << run.errors;
    EXPECT_TRUE(Has(Lines(run.errors), "SALES: 1067 Cannot restore the previous configuration "
                                       "while Keelvane is activated !"))
        << run.errors;
    EXPECT_EQ(configured, Files());
    // The dialog refuses the same way.
    ProgramRun dialog = Run(std::string("answer ok Cannot install\nsysmenu p\n") +
                            "answer ok Cannot restore the previous configuration\n" + closeDialog);
    EXPECT_EQ(0, dialog.status) << dialog.errors;
    EXPECT_FALSE(Has(dialog.transcript, "dialog 4001"));
    EXPECT_EQ(configured, Files());
}

TEST_F(RestoreProgramTest, TheCommandLineNamesOneKnownServer) {
    ProgramRun missing = test_support::RunSetupUnattended(net.Write(), Disk(), {"/U"});
    EXPECT_EQ(2, missing.status) << missing.output << missing.errors;
    EXPECT_NE(std::string::npos, missing.errors.find("/U needs the name of a server"))
        << missing.errors;
    ProgramRun twice =
        test_support::RunSetupUnattended(net.Write(), Disk(), {"/U", "SALES", "/R", "JOB.INI"});
    EXPECT_EQ(2, twice.status) << twice.output << twice.errors;
    ProgramRun unknown = test_support::RunSetupUnattended(net.Write(), Disk(), {"/U", "NOSUCH"});
    EXPECT_EQ(4, unknown.status) << unknown.output << unknown.errors;
    EXPECT_TRUE(
        Has(Lines(unknown.errors), "NOSUCH: refused: not a server that carries the backup server"))
        << unknown.errors;
}
