// Start-up, shutdown and the fatal exit, in the test process.
#include "setup/shell/changer_setup_app.h"

#include "tests/support/network_fixture.h"

#include "platform/setupkit/frame.h"
#include "platform/setupkit/install.h"
#include "platform/tbkit/tbkit.h"
#include "platform/win/automation/automation.h"
#include "platform/win/automation/capture.h"
#include "platform/win/kernel/call_log.h"
#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/module.h"
#include "platform/win/user/dialog.h"
#include "platform/win/user/window.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Strings = std::vector<std::string>;

// Describes one server with a configured media service, and two drives mapped into it. Nothing
// takes effect here: the caller has to call net.Start() afterwards, before the application starts.
void DemoLikeNetwork(test_support::NetworkFixture& net) {
    net.Server("SALES")
        .Volume("SYS")
        .File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE")
        .File("KEELVANE\\NLM\\mediasvc.cfg", "[NLM]\r\nNLM1=standard group-T scsiid-2\r\n")
        .Dir("PUBLIC\\DOS");
    net.DefaultServer("SALES")
        .Attached({"SALES"})
        .Drive('Z', "SALES/SYS:\\PUBLIC")
        .Drive('Y', "SALES/SYS:\\PUBLIC\\DOS");
}

} // namespace

// InitInstance runs the whole set-up dialog before it returns, so the script must be waiting
// beforehand. The frame outlives the dialog and goes away in ExitInstance, which is why the window
// checks stand between the two calls.
TEST(ChangerSetupApp, StartsAndEndsInOrder) {
    test_support::NetworkFixture net;
    DemoLikeNetwork(net);
    net.Start();
    win::EnsureWindowSystem();
    // Empties the call log after the window system is up, so that the exact list compared below
    // starts with the application's own first call.
    win::ClearPlatformCalls();
    win::automation::StartScript("close\nanswer yes\n");
    ASSERT_TRUE(changerSetupApp.InitInstance());
    // The frame is up, maximised, under the product title; the dialog has come and gone.
    EXPECT_EQ("Keelvane Changer Option v2.01g Setup", win::GetWindowText(setupkit::HwndFrame()));
    EXPECT_TRUE(win::IsWindowVisible(setupkit::HwndFrame()));
    EXPECT_EQ(0, changerSetupApp.ExitInstance());
    // Closing raises the question with flags 0x24, a question icon with Yes and No; the scripted
    // yes then ends the dialog with result 2.
    EXPECT_EQ((Strings{"dialog 1001 open",
                       "message 0x24 Changer setup has not been completed !\\nDo you want to "
                       "exit? -> yes",
                       "dialog 1001 end 2"}),
              win::automation::FinishScript());
    // The list spans InitInstance and ExitInstance together, so it pins the order across both: the
    // resource library is loaded before the toolkit starts and is freed before the toolkit shuts
    // down, and the frame ends before the install part.
    EXPECT_EQ((Strings{"LoadLibrary HALVUI.DLL", "tbkit Startup 32752", "tbkit SelectOption 9",
                       "InitializeFrame", "FInitializeInstall", "tbkit SetupDialog 1001",
                       "FreeLibrary", "tbkit Shutdown", "TerminateFrame", "TerminateInstall"}),
              win::PlatformCalls());
    EXPECT_EQ("", win::GetModuleFileName(changerSetupApp.resourceLibrary)); // freed
    EXPECT_EQ(nullptr, setupkit::HwndFrame());
}

// With an empty command line the source folder comes from the current drive and directory. Each
// case sets those up, starts the frame, and compares both the program's own variable and the
// toolkit's symbol.
TEST(InitSetupFrame, RecordsTheStartUpDirectoryWithOneBackslash) {
    win::EnsureWindowSystem();
    TempFolder scratch("setup-source");
    const std::filesystem::path root = scratch.Path();
    std::filesystem::create_directories(root / "SETUP");
    std::filesystem::create_directories(root / "\xC3\xA9t\xC3\xA9"); // "été" on the host
    struct Case {
        int drive;
        const char* directory; // as DOS gives it: OEM text
        const char* source;    // ANSI
    };
    // Drive 3 is C and drive 1 is A. "\SETUP" gains a closing backslash, while the root "\"
    // already ends in one and must not get a second. In the last case the OEM byte 0x82 and the
    // ANSI byte 0xE9 are the same letter, é, so the path has to be converted.
    const Case cases[] = {
        {3, "\\SETUP", "C:\\SETUP\\"},
        {1, "\\", "A:\\"},
        {3, "\\\x82t\x82", "C:\\\xE9t\xE9\\"},
    };
    for (const Case& c : cases) {
        win::ResetDrives();
        win::SetDrive(c.drive, {win::DriveKind::Fixed, root.string(), "\\", "", ""});
        // The drive is made current first because the directory carries no drive letter.
        ASSERT_EQ(0, win::ChangeDrive(c.drive));
        ASSERT_EQ(0, win::ChangeDirectory(c.directory)) << c.directory;
        EXPECT_EQ(1, InitSetupFrame(""));
        EXPECT_EQ(c.source, sourceDirectory);
        std::string source;
        setupkit::CbGetSymbolValue("STF_SRCDIR", source, 255);
        EXPECT_EQ(c.source, source); // the toolkit's symbol in the same code page
        // Ends the toolkit in every pass, since the next pass starts the frame again.
        TerminateSetupToolkit();
    }
    win::ResetDrives();
}

// The drive is registered but never made current, so the expected folder can come from nowhere but
// the /S option. The name ends at the blank, and "other words" is left out of it.
TEST(InitSetupFrame, TakesTheSourceFolderFromTheCommandLine) {
    win::EnsureWindowSystem();
    TempFolder scratch("setup-disk");
    const std::filesystem::path disk = scratch.Path();
    win::ResetDrives();
    win::SetDrive(1, {win::DriveKind::Removable, disk.string(), "\\", "", ""});
    EXPECT_EQ(1, InitSetupFrame("/S A:\\ other words"));
    std::string source;
    // The returned count is the length of the value: "A:\" has 3 characters.
    EXPECT_EQ(3, setupkit::CbGetSymbolValue("STF_SRCDIR", source, 255));
    EXPECT_EQ("A:\\", source);
    TerminateSetupToolkit();
    win::ResetDrives();
}

// A dialog whose Help button fails the way a toolkit failure does.
class FailingDialog : public win::Dialog {
public:
    FailingDialog() : win::Dialog(2001) {}
    void OnFail() { AbortSetup(); }
    static const win::MessageMap messageMap;
    const win::MessageMap* GetMessageMap() const override { return &messageMap; }
};
// Ties a click on button 2011 to OnFail. The number has to agree with the "click 2011" that
// AbortFromARunningDialog puts in its script.
const win::MessageMap FailingDialog::messageMap = {
    win::CommandEntry<FailingDialog>(win::BN_CLICKED, 2011, &FailingDialog::OnFail)};

// Does by hand the part of start-up that a dialog needs, without InitInstance, then lets the
// script press the failing button from inside the modal loop. It must run in a death test's child
// process, because it ends the process on every path.
void AbortFromARunningDialog(const char* answer) {
    win::EnsureWindowSystem();
    changerSetupApp.resourceLibrary = win::LoadLibrary("HALVUI.DLL");
    win::SetResourceHandle(changerSetupApp.resourceLibrary);
    tbkit::Startup(win::kProgramInstance);
    win::automation::StartScript(std::string("click 2011\n") + answer);
    FailingDialog dialog;
    dialog.DoModal();
    // Status 99 differs from both statuses the death test expects, 0 and 3, so a dialog that
    // merely returned would fail either check.
    std::exit(99); // never reached: AbortSetup ends the process
}

TEST(AbortSetupDeathTest, ShowsMessage1037AndEndsWithStatusZero) {
    // In this style the child runs the test program afresh up to the death statement, rather than
    // going on from a fork of a process that may hold threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(AbortFromARunningDialog("answer ok Changer Setup Failed !\\nPlease contact "
                                        "Halvard Software Inc. at 1-800-HALV-TEC.\n"),
                ::testing::ExitedWithCode(0), "");
    // The answer is checked against the box: another text would be a script error (3).
    EXPECT_EXIT(AbortFromARunningDialog("answer ok Something else\n"), ::testing::ExitedWithCode(3),
                "");
}

// The first check needs a process with no frame left over, which is why tests that start the
// toolkit also end it.
TEST(SetupToolkit, TheInstallStartRefusesHandlesThatAreNotTheFrames) {
    win::EnsureWindowSystem();
    // Before the frame there is nothing to start on.
    EXPECT_EQ(0, setupkit::FInitializeInstall(setupkit::HinstFrame(), setupkit::HwndFrame()));
    ASSERT_EQ(1, setupkit::InitializeFrame(""));
    // One handle is wrong at a time: first the instance, then the window. The correct pair is
    // accepted last, which also shows that the two refusals leave the frame usable.
    EXPECT_EQ(0, setupkit::FInitializeInstall(win::kProgramInstance, setupkit::HwndFrame()));
    EXPECT_EQ(0, setupkit::FInitializeInstall(setupkit::HinstFrame(), nullptr));
    EXPECT_EQ(1, setupkit::FInitializeInstall(setupkit::HinstFrame(), setupkit::HwndFrame()));
    TerminateSetupToolkit();
}

TEST(ChangerSetupApp, SetsTheDialogBackgroundOfEveryDialog) {
    test_support::NetworkFixture net;
    DemoLikeNetwork(net);
    net.Start();
    win::EnsureWindowSystem();
    // Sets blue beforehand, so that the grey found at the end must have been set by InitInstance
    // and is no leftover or default.
    win::SetDialogBkColor(win::RGB(0, 0, 255), win::RGB(255, 255, 255));
    win::automation::StartScript("close\nanswer yes\n");
    ASSERT_TRUE(changerSetupApp.InitInstance());
    win::automation::FinishScript();
    // A dialog that paints no colour of its own shows the application's: the wait box.
    win::Dialog box(3001);
    ASSERT_TRUE(box.Create(nullptr));
    win::ShowWindow(box.GetSafeHwnd(), win::SW_SHOW);
    // The picture has to be taken while the box still exists, and the box is gone before
    // ExitInstance frees the resource library.
    const win::BitmapImage picture = win::CaptureWindow(box.GetSafeHwnd());
    win::DestroyWindow(box.GetSafeHwnd());
    changerSetupApp.ExitInstance();
    ASSERT_GT(picture.width, 20);
    // Pixels are stored row by row, so this index is row 20, column 10. The width check above
    // keeps column 10 inside that row.
    EXPECT_EQ(0xC0C0C0u, picture.pixels[static_cast<size_t>(20 * picture.width + 10)]);
}
