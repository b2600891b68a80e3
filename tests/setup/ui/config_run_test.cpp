// The Config run on the real Changer Setup dialog, driven by scripts, on real files of a
// throw-away network: every failing step that can be made to happen, and the success path.
#include "setup/install/config_run.h"

#include "setup/install/source_directory.h"
#include "setup/ui/changer_setup_dialog.h"
#include "tests/setup/install/install_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/program_environment.h"

#include "platform/setupkit/install.h"
#include "platform/win/automation/automation.h"
#include "platform/win/kernel/drives.h"
#include "platform/win/user/cursor.h"
#include "platform/win/user/window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using test_support::InstallWorld;
using test_support::NetworkFixture;
using test_support::stopScript;
using Strings = std::vector<std::string>;

constexpr std::array<int, 7> commandControls = {1001, 1002, 1022, 1023, 1025, 1026, 1027};

const char* const snapshot = "close\nanswer no\n";
const char* const closeDialog = "close\nanswer yes\n";
const char* const confirm = "click 1025\nclick 1\nanswer yes Are you sure\n";

const std::string confirmLine =
    "message 0x24 Are you sure the changer is configured properly?  The software configuration "
    "must match the hardware configuration.  If you are not sure, verify your hardware "
    "configuration before continuing.\\nContinue? -> yes";
const std::string succeededLine = "message 0x40 Changer Setup Succeeded !\\n\\nDown the server, "
                                  "install the hardware, and restart Keelvane to activate "
                                  "changer option. -> ok";

// What the dialog shows each time the script closes it and answers No.
struct Snapshot {
    std::array<bool, commandControls.size()> enabled{};
    win::HCURSOR cursor = nullptr;
    int16_t typeIndex = 0;
    int typeSelected = -1;
    std::string serverName;
};

class ConfigProbe : public ChangerSetupDialog {
public:
    ConfigProbe() : ChangerSetupDialog(nullptr) {}
    void OnClose() override {
        Snapshot s;
        for (size_t i = 0; i < commandControls.size(); ++i)
            s.enabled[i] = win::IsWindowEnabled(GetDlgItem(commandControls[i]));
        s.cursor = win::GetCursor();
        s.typeIndex = State().typeIndex;
        s.typeSelected = typeList.GetCurSel();
        s.serverName = State().serverName;
        snapshots.push_back(s);
        if (change)
            change(*this, snapshots.size() - 1);
        ChangerSetupDialog::OnClose();
    }

    std::vector<Snapshot> snapshots;
    // Called after each snapshot, to change the dialog or the world before the next step.
    std::function<void(ConfigProbe&, size_t)> change;
};

struct ConfigRun {
    int result = 0;
    Strings transcript;
    std::vector<Snapshot> snapshots;
    win::HCURSOR cursorBefore = nullptr;
    win::HCURSOR cursorAfter = nullptr;
};

using test_support::FileSizeLimit;

// The messages and wait boxes of a transcript, without the close questions of the snapshots.
Strings Messages(const Strings& transcript) {
    Strings lines;
    for (const std::string& line : transcript)
        if ((line.rfind("message ", 0) == 0 &&
             line.find("has not been completed") == std::string::npos) ||
            line.rfind("dialog 3001", 0) == 0)
            lines.push_back(line);
    return lines;
}

class ConfigRunTest : public ::testing::Test {
protected:
    ~ConfigRunTest() override {
        setupkit::ResetInstallState();
        sourceDirectory.clear();
    }

    void Start(const InstallWorld& world = InstallWorld(), bool build = true) {
        if (build)
            world.Build(net);
        net.Start();
        // What start-up does: the start-up folder A:\ and the toolkit's source symbol.
        sourceDirectory = "A:\\";
        setupkit::SetSymbolValue("STF_SRCDIR", "A:\\");
    }

    ConfigRun RunDialog(const std::string& script,
                        std::function<void(ConfigProbe&, size_t)> change = nullptr) {
        ConfigRun run;
        ConfigProbe dialog;
        dialog.change = std::move(change);
        run.cursorBefore = win::GetCursor();
        win::automation::StartScript(script);
        run.result = dialog.DoModal();
        run.transcript = win::automation::FinishScript();
        run.cursorAfter = win::GetCursor();
        run.snapshots = dialog.snapshots;
        return run;
    }

    std::optional<std::string> Sys(const std::string& path) const {
        return net.ReadFile("SALES", "SYS", path);
    }

    // The letters without a drive: every temporary mapping released leaves them as before.
    static std::vector<int> FreeDrives() {
        std::vector<int> free;
        for (int drive = 1; drive <= 26; ++drive)
            if (win::DriveAt(drive).kind == win::DriveKind::Free)
                free.push_back(drive);
        return free;
    }

    // The server as the world left it: nothing written by a run.
    void ExpectServerUnchanged(const InstallWorld& world = InstallWorld()) const {
        if (world.configuration) {
            EXPECT_EQ(test_support::groupAndChangerConfiguration, Sys(test_support::configFile));
        }
        EXPECT_FALSE(Sys(test_support::configBackup));
        EXPECT_FALSE(Sys("KEELVANE\\NLM\\AUTOLDR5.NLM"));
        if (world.withScript && world.systemFolder) {
            EXPECT_EQ(world.script, Sys(test_support::stopScriptFile));
        }
        EXPECT_FALSE(Sys(test_support::stopScriptBackup));
    }

    // Config refused before the server changes: the messages shown after "click 1025", and a
    // dialog left open with its controls enabled, the normal cursor and no mapping.
    void ExpectRefused(const std::string& script, const Strings& messages,
                       std::function<void(ConfigProbe&)> change = nullptr) {
        const std::vector<int> freeBefore = FreeDrives();
        ConfigRun run =
            RunDialog(std::string(snapshot) + "click 1025\n" + script + snapshot + closeDialog,
                      [&](ConfigProbe& dialog, size_t index) {
                          if (index == 0 && change)
                              change(dialog);
                      });
        EXPECT_EQ(2, run.result);
        EXPECT_EQ(messages, Messages(run.transcript)) << ::testing::PrintToString(run.transcript);
        ASSERT_EQ(3u, run.snapshots.size()); // the last close too
        ExpectControlsEnabled(run.snapshots[1]);
        EXPECT_EQ(freeBefore, FreeDrives());
    }

    static void ExpectControlsEnabled(const Snapshot& s) {
        for (size_t i = 0; i < commandControls.size(); ++i)
            EXPECT_TRUE(s.enabled[i]) << "control " << commandControls[i];
        EXPECT_NE(win::LoadCursor(0, win::IDC_WAIT), s.cursor);
    }

    NetworkFixture net;
    test_support::ProgramEnvironment program;
};

} // namespace

TEST_F(ConfigRunTest, WithoutAServerNothingChanges) {
    Start();
    ExpectRefused("answer ok No server\n",
                  {"message 0x10 No server selected !\\nA server must be selected to configure. "
                   "-> ok"},
                  [](ConfigProbe& dialog) { dialog.Job().ForgetServer(); });
    ExpectServerUnchanged();
}

// The home file gone after start-up: the server read again has no home directory (its load
// cannot reach one either), and Config refuses.
TEST_F(ConfigRunTest, WithoutAHomeDirectoryNothingChanges) {
    Start();
    const std::vector<int> freeBefore = FreeDrives();
    ConfigRun run =
        RunDialog(std::string("close\nanswer ok Error constructing\nanswer no\n") +
                      "click 1025\nanswer ok Unable to access\n" + snapshot + closeDialog,
                  [this](ConfigProbe& dialog, size_t index) {
                      if (index != 0)
                          return;
                      std::filesystem::remove(net.HostPath("SALES", "SYS", "PUBLIC\\KEELVANE.HOM"));
                      dialog.Job().ReloadServer();
                  });
    EXPECT_EQ(2, run.result);
    EXPECT_EQ((Strings{"message 0x10 Error constructing network path ! -> ok",
                       "message 0x10 Unable to access Keelvane's home directory ! -> ok"}),
              Messages(run.transcript));
    ASSERT_EQ(3u, run.snapshots.size());
    ExpectControlsEnabled(run.snapshots[1]);
    EXPECT_EQ(freeBefore, FreeDrives());
    ExpectServerUnchanged();
}

TEST_F(ConfigRunTest, AnActiveBackupServerChangesNothing) {
    InstallWorld world;
    world.Build(net);
    net.Semaphore("SALES", "K50State", 2, 1);
    Start(world, false);
    const std::string active = "Cannot install changer option while Keelvane is activated "
                               "!\\nDeactivate Keelvane before continuing with the installation.";
    const std::vector<int> freeBefore = FreeDrives();
    ConfigRun run = RunDialog(std::string("answer ok Cannot install\n") + "click 1025\n" +
                              "answer ok Cannot install\n" + snapshot + closeDialog);
    // The notice when the server is loaded, then the refusal.
    EXPECT_EQ((Strings{"message 0x40 " + active + " -> ok", "message 0x10 " + active + " -> ok"}),
              Messages(run.transcript));
    ExpectControlsEnabled(run.snapshots.at(0));
    EXPECT_EQ(freeBefore, FreeDrives());
    ExpectServerUnchanged();
}

// A table without changers, after Clear or on a server that has none, is configured like any
// other: its changer lines and sections emptied, the rest of the run as always.
TEST_F(ConfigRunTest, ATableWithoutChangersIsConfigured) {
    InstallWorld world;
    world.Build(net);
    Start(world, false);
    for (const bool standardOnly : {false, true}) {
        SCOPED_TRACE(standardOnly ? "standard drives only" : "cleared");
        const std::string configuration = standardOnly
                                              ? "[NLM]\r\nNLM1=standard group-TAPES scsiid-01\r\n"
                                              : test_support::groupAndChangerConfiguration;
        test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::configFile),
                                    configuration);
        ConfigRun run = RunDialog(std::string(standardOnly ? "" : "click 1023\n") + confirm +
                                  "answer ok Changer Setup Succeeded\n");
        EXPECT_EQ(1, run.result);
        EXPECT_EQ(succeededLine, Messages(run.transcript).back());
        const std::string written = Sys(test_support::configFile).value_or("");
        EXPECT_NE(std::string::npos, written.find("NLM1=standard group-TAPES scsiid-01\r\n"));
        EXPECT_EQ(std::string::npos, written.find("autoldr5")) << written;
        EXPECT_NE(std::string::npos, written.find("NLM2=\r\n")) << written;
        EXPECT_NE(std::string::npos, written.find("[NLM2]\r\nGROUP=\r\nSCSIID=\r\n")) << written;
        EXPECT_EQ(configuration, Sys(test_support::configBackup));
    }
}

TEST_F(ConfigRunTest, NoToTheConfirmationChangesNothing) {
    Start();
    ExpectRefused("click 1\nanswer no Are you sure\n",
                  {confirmLine.substr(0, confirmLine.size() - 3) + "no"});
    ExpectServerUnchanged();
}

// The refusals below come in the order of the run without its preview (ConfigPreview=No): the
// question first, then the step that cannot be made. With the preview, the same refusals come
// before it (ARefusalComesBeforeThePreview).
TEST_F(ConfigRunTest, AHomeDirectoryWithoutItsNlmFolderCannotBeMapped) {
    net.ConfigPreview(false);
    Start();
    ExpectRefused("answer yes Are you sure\nanswer ok Error constructing\n",
                  {confirmLine, "message 0x10 Error constructing network path ! -> ok"},
                  [this](ConfigProbe&) {
                      std::filesystem::remove_all(
                          net.HostPath("SALES", "SYS", test_support::nlmFolder));
                  });
    EXPECT_EQ(stopScript, Sys(test_support::stopScriptFile));
    EXPECT_FALSE(Sys(test_support::stopScriptBackup));
}

TEST_F(ConfigRunTest, AMissingConfigurationStopsAtTheBackupBeforeAnythingIsWritten) {
    net.ConfigPreview(false);
    Start();
    ExpectRefused("answer yes Are you sure\nanswer ok Error making a copy of configuration\n",
                  {confirmLine, "message 0x10 Error making a copy of configuration file "
                                "!\\nOperation cancelled. -> ok"},
                  [this](ConfigProbe&) {
                      std::filesystem::remove(
                          net.HostPath("SALES", "SYS", test_support::configFile));
                  });
    EXPECT_FALSE(Sys(test_support::configFile));
    EXPECT_FALSE(Sys(test_support::configBackup));
    EXPECT_FALSE(Sys("KEELVANE\\NLM\\AUTOLDR5.NLM"));
    EXPECT_EQ(stopScript, Sys(test_support::stopScriptFile));
}

// A write of the configuration that the disk cannot take ends the run with message 1058, and
// the server is exactly as it was: the run writes every file before it puts any in place, so
// not even the backups are there.
TEST_F(ConfigRunTest, AFailedConfigurationWriteStopsTheRun) {
    Start();
    const std::string original = test_support::groupAndChangerConfiguration;
    std::optional<FileSizeLimit> limit;
    ExpectRefused("click 1\nanswer yes Are you sure\nanswer ok Error writing configuration\n",
                  {confirmLine, "dialog 3001 open", "dialog 3001 destroyed",
                   "message 0x10 Error writing configuration file !\\nOperation cancelled. -> ok"},
                  [&](ConfigProbe&) { limit.emplace(original.size() + 1); });
    limit.reset();
    EXPECT_EQ(original, Sys(test_support::configFile));
    EXPECT_EQ("mediasvc.cfg", net.Listing("SALES", "SYS", test_support::nlmFolder));
    ExpectServerUnchanged();
}

// A failure in the system phase comes before anything is written: the home phase's files are
// not in place either.
TEST_F(ConfigRunTest, WithoutSysSystemTheSystemPhaseCannotBeMapped) {
    InstallWorld world;
    world.systemFolder = false;
    net.ConfigPreview(false);
    Start(world);
    ExpectRefused("answer yes Are you sure\nanswer ok Error constructing\n",
                  {confirmLine, "message 0x10 Error constructing network path ! -> ok"});
    ExpectServerUnchanged(world);
    EXPECT_EQ("mediasvc.cfg", net.Listing("SALES", "SYS", test_support::nlmFolder));
}

TEST_F(ConfigRunTest, AMissingStopScriptStopsAtItsBackup) {
    InstallWorld world;
    world.withScript = false;
    net.ConfigPreview(false);
    Start(world);
    ExpectRefused("answer yes Are you sure\nanswer ok Error making a copy of KSTOP\n",
                  {confirmLine,
                   "message 0x10 Error making a copy of KSTOP.NCF !\\nOperation cancelled. -> ok"});
    ExpectServerUnchanged(world);
    EXPECT_FALSE(Sys(test_support::stopScriptFile));
}

// The edit cannot write the script 17 bytes longer: nothing of the run is put in place, the
// stop script and the configuration stay as they were.
TEST_F(ConfigRunTest, AFailedStopScriptEditRestoresTheScript) {
    InstallWorld world;
    world.script = std::string("unload mediasvc\r\n") + std::string(2000, ';') + "\r\n";
    Start(world);
    std::optional<FileSizeLimit> limit;
    ExpectRefused("click 1\nanswer yes Are you sure\nanswer ok Error modifying\n",
                  {confirmLine, "dialog 3001 open", "dialog 3001 destroyed",
                   "message 0x10 Error modifying KSTOP.NCF !\\nOperation cancelled. -> ok"},
                  [&](ConfigProbe&) { limit.emplace(world.script.size() + 5); });
    limit.reset();
    ExpectServerUnchanged(world);
    EXPECT_EQ("kstop.ncf", net.Listing("SALES", "SYS", "SYSTEM"));
}

// A backup that cannot be made (a folder holds its name) stops the run with its message, and
// leaves no first state behind: that is kept only with the backup it goes with.
TEST_F(ConfigRunTest, AFailedBackupKeepsNoFirstState) {
    const struct {
        const char* backup;
        const char* firstState;
        std::string answer;
        std::string message;
        Strings boxes; // none: the run stops before it writes anything
    } cases[] = {
        {test_support::configBackup,
         "KEELVANE\\NLM\\mediasvc.hs0",
         "answer ok Error making a copy of configuration\n",
         "message 0x10 Error making a copy of configuration file !\\nOperation cancelled. -> ok",
         {}},
        {test_support::stopScriptBackup,
         "SYSTEM\\kstop.hs0",
         "answer ok Error making a copy of KSTOP\n",
         "message 0x10 Error making a copy of KSTOP.NCF !\\nOperation cancelled. -> ok",
         {}},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backup);
        for (const char* name : {"KEELVANE\\NLM\\mediasvc.hs0", "SYSTEM\\kstop.hs0",
                                 test_support::configBackup, test_support::stopScriptBackup})
            std::filesystem::remove_all(net.HostPath("SALES", "SYS", name));
        std::filesystem::create_directories(net.HostPath("SALES", "SYS", c.backup) + "/held");
        Strings messages = {confirmLine};
        messages.insert(messages.end(), c.boxes.begin(), c.boxes.end());
        messages.push_back(c.message);
        ExpectRefused("click 1\nanswer yes Are you sure\n" + c.answer, messages);
        EXPECT_FALSE(Sys(c.firstState));
        EXPECT_TRUE(std::filesystem::is_directory(net.HostPath("SALES", "SYS", c.backup)));
    }
}

TEST_F(ConfigRunTest, APendingChangerAnsweredNoEndsAtOnce) {
    Start();
    ConfigRun run = RunDialog(std::string("select 1002 ADIC 1200 DAT\n") + "click 1025\n" +
                              "answer no Changer not added\n" + snapshot + closeDialog);
    EXPECT_EQ((Strings{"message 0x24 Changer not added to scsi list yet !\\nContinue? -> no"}),
              Messages(run.transcript));
    const Snapshot& after = run.snapshots.at(0);
    EXPECT_EQ(1, after.typeIndex);
    EXPECT_EQ(1, after.typeSelected);
    ExpectControlsEnabled(after);
    ExpectServerUnchanged();
}

TEST_F(ConfigRunTest, APendingChangerAnsweredYesGoesOnAndStaysInTheEditor) {
    Start();
    ConfigRun run = RunDialog(std::string("select 1002 ADIC 1200 DAT\n") + "click 1025\n" +
                              "answer yes Changer not added\n" + "click 1\n" +
                              "answer no Are you sure\n" + snapshot + closeDialog);
    EXPECT_EQ(2u, Messages(run.transcript).size());
    const Snapshot& after = run.snapshots.at(0);
    EXPECT_EQ(1, after.typeIndex);
    EXPECT_EQ(1, after.typeSelected);
    ExpectControlsEnabled(after);
}

// The whole run: the server changes in their order, the success message, the dialog's end.
TEST_F(ConfigRunTest, SucceedsAndChangesTheServerInOrder) {
    Start();
    const std::vector<int> freeBefore = FreeDrives();
    // Every file completed in the two folders, in the order the system saw them.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const char* folder : {test_support::nlmFolder, "SYSTEM"})
        ASSERT_GE(::inotify_add_watch(watch, net.HostPath("SALES", "SYS", folder).c_str(),
                                      IN_CLOSE_WRITE | IN_MOVED_TO),
                  0);
    ConfigRun run = RunDialog(std::string(confirm) + "answer ok Changer Setup Succeeded\n");
    std::vector<std::string> order;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            const std::string name = event->len ? event->name : "";
            if (name.rfind(".", 0) != 0 && (order.empty() || order.back() != name))
                order.push_back(name);
            p += sizeof(inotify_event) + event->len;
        }
    ::close(watch);

    EXPECT_EQ(1, run.result);
    EXPECT_EQ((Strings{confirmLine, "dialog 3001 open", "dialog 3001 destroyed", succeededLine}),
              Messages(run.transcript));
    EXPECT_EQ("dialog 1001 end 1", run.transcript.back());
    // Each file is put in place once, whole: mediasvc.cfg too, in one replace for all its keys.
    // The run's record first, then the backups (the first state, .hs0, once the backup of the
    // state before the run is made), then what the server loads: the modules and the stop
    // script's unload line before the configuration that names the driver.
    EXPECT_EQ((Strings{"mediasvc.trn", "mediasvc.hsi", "mediasvc.hs0", "kstop.hsi", "kstop.hs0",
                       "AUTOLDR5.NLM", "AUTOLDR5.MSG", "kstop.ncf", "mediasvc.cfg"}),
              order);
    // The record goes when the run is done, and so does every temporary file.
    EXPECT_EQ("AUTOLDR5.MSG AUTOLDR5.NLM mediasvc.cfg mediasvc.hs0 mediasvc.hsi",
              net.Listing("SALES", "SYS", test_support::nlmFolder));
    EXPECT_EQ("kstop.hs0 kstop.hsi kstop.ncf", net.Listing("SALES", "SYS", "SYSTEM"));

    EXPECT_EQ(test_support::groupAndChangerConfiguration, Sys(test_support::configBackup));
    const std::string written = Sys(test_support::configFile).value_or("");
    EXPECT_NE(std::string::npos, written.find("NLM1=standard group-TAPES scsiid-01\r\n"));
    EXPECT_NE(std::string::npos, written.find("GROUP=CHGB\r\nSCSIID=5\r\n"));
    EXPECT_EQ(test_support::driverModule, Sys("KEELVANE\\NLM\\AUTOLDR5.NLM"));
    EXPECT_EQ(test_support::driverMessages, Sys("KEELVANE\\NLM\\AUTOLDR5.MSG"));
    EXPECT_FALSE(Sys("SYSTEM\\AUTOLDR5.NLM"));
    EXPECT_EQ(stopScript, Sys(test_support::stopScriptBackup));
    EXPECT_EQ(test_support::editedStopScript, Sys(test_support::stopScriptFile));
    EXPECT_EQ(freeBefore, FreeDrives());
    EXPECT_EQ(run.cursorBefore, run.cursorAfter);
}

TEST_F(ConfigRunTest, ASecondRunAddsTheUnloadLineOnce) {
    Start();
    const std::string success = std::string(confirm) + "answer ok Changer Setup Succeeded\n";
    ASSERT_EQ(1, RunDialog(success).result);
    const std::optional<std::string> afterFirst = Sys(test_support::configFile);
    // An older driver on the server gives the second run its work: a run that would change
    // nothing writes nothing.
    test_support::WriteHostFile(net.HostPath("SALES", "SYS", "KEELVANE\\NLM\\AUTOLDR5.NLM"),
                                "an older driver");
    ASSERT_EQ(1, RunDialog(success).result);
    EXPECT_EQ(test_support::editedStopScript, Sys(test_support::stopScriptBackup));
    EXPECT_EQ(test_support::editedStopScript, Sys(test_support::stopScriptFile));
    // The backup holds the state before the second run; the first state is never written again.
    EXPECT_EQ(afterFirst, Sys(test_support::configBackup));
    EXPECT_EQ(test_support::installedConfiguration, Sys("KEELVANE\\NLM\\mediasvc.hs0"));
    EXPECT_EQ(stopScript, Sys("SYSTEM\\kstop.hs0"));
}

// A stop script the unload line has no place in (its only mention of the tape server's unload
// a remark, or none at all) is left byte for byte; the run succeeds for the configuration and
// the modules, and after its success message a message of its own says what is left to do.
TEST_F(ConfigRunTest, AStopScriptWithoutTheTapeServersLineIsLeftAndTheAdministratorTold) {
    const std::string byHandLine =
        "message 0x30 UNLOAD AUTOLDR5 was not added to KSTOP.NCF !\\nIt has no UNLOAD MEDIASVC "
        "line to put it before.  Add UNLOAD AUTOLDR5 by hand before the tape server's unload, or "
        "the changer driver stays loaded when Keelvane is brought down. -> ok";
    Start();
    for (const std::string script :
         {"rem kstop.ncf\r\nrem unload mediasvc first\r\nunload kvdb\r\n",
          "unload kvsched\nunload kvdb\n"}) {
        SCOPED_TRACE(script);
        test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::stopScriptFile),
                                    script);
        // The configuration as it was before the first run, so that each run has its work.
        test_support::WriteHostFile(net.HostPath("SALES", "SYS", test_support::configFile),
                                    test_support::installedConfiguration);
        ConfigRun run = RunDialog(std::string(confirm) + "answer ok Changer Setup Succeeded\n" +
                                  "answer ok UNLOAD AUTOLDR5 was not added\n");
        EXPECT_EQ(1, run.result);
        EXPECT_EQ((Strings{confirmLine, "dialog 3001 open", "dialog 3001 destroyed", succeededLine,
                           byHandLine}),
                  Messages(run.transcript));
        EXPECT_EQ(script, Sys(test_support::stopScriptFile));
        EXPECT_EQ(script, Sys(test_support::stopScriptBackup));
        EXPECT_EQ(test_support::driverModule, Sys("KEELVANE\\NLM\\AUTOLDR5.NLM"));
    }
}

// While the run works the seven command controls are disabled and the busy cursor shows: seen
// from inside the real confirmation box, which no script answers here.
TEST_F(ConfigRunTest, TheCommandControlsWaitWhileTheRunWorks) {
    Start();
    ChangerSetupDialog dialog(nullptr);
    ASSERT_TRUE(dialog.Create());
    const win::HCURSOR before = win::GetCursor();
    std::array<bool, commandControls.size()> enabledDuringBox{};
    enabledDuringBox.fill(true);
    win::HCURSOR cursorDuringBox = nullptr;
    // Only a box's loop runs the timer inside the run.
    bool inRun = false;
    bool firedInRun = false;
    const auto answerNo = [&] {
        firedInRun = inRun;
        for (size_t i = 0; i < commandControls.size(); ++i)
            enabledDuringBox[i] = win::IsWindowEnabled(dialog.GetDlgItem(commandControls[i]));
        cursorDuringBox = win::GetCursor();
        QKeyEvent no(QEvent::KeyPress, Qt::Key_N, Qt::AltModifier, "n");
        QApplication::sendEvent(QApplication::focusWidget(), &no);
    };
    // The preview first: Continue, then No to question 1052.
    QTimer::singleShot(50, [&] {
        QTimer::singleShot(50, answerNo);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(QApplication::focusWidget(), &enter);
    });
    inRun = true;
    dialog.OnConfig();
    inRun = false;

    EXPECT_TRUE(firedInRun);
    for (size_t i = 0; i < commandControls.size(); ++i) {
        EXPECT_FALSE(enabledDuringBox[i]) << "control " << commandControls[i];
        EXPECT_TRUE(win::IsWindowEnabled(dialog.GetDlgItem(commandControls[i])))
            << "control " << commandControls[i];
    }
    EXPECT_EQ(win::LoadCursor(0, win::IDC_WAIT), cursorDuringBox);
    EXPECT_EQ(before, win::GetCursor());
    ExpectServerUnchanged();
    dialog.DestroyWindow();
}

// With ConfigPreview=No the run is the original's: the checks, question 1052, the writes under
// the wait box, 1038; no preview window, also when nothing would change.
TEST_F(ConfigRunTest, WithoutThePreviewTheQuestionComesFirst) {
    net.ConfigPreview(false);
    Start();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first" : "nothing to change");
        ConfigRun done = RunDialog("click 1025\nanswer yes Are you sure\nanswer ok Changer Setup "
                                   "Succeeded\n");
        EXPECT_EQ(1, done.result);
        const Strings boxes = {"dialog 3001 open", "dialog 3001 destroyed"};
        Strings expected = {confirmLine};
        if (run == 0)
            expected.insert(expected.end(), boxes.begin(), boxes.end());
        expected.push_back(succeededLine);
        EXPECT_EQ(expected, Messages(done.transcript));
        EXPECT_EQ(done.transcript.end(),
                  std::find(done.transcript.begin(), done.transcript.end(), "dialog 4001 open"));
    }
    EXPECT_EQ(test_support::groupAndChangerConfiguration, Sys(test_support::configBackup));
}
