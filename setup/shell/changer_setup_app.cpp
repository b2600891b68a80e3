// Start-up and shutdown.
#include "setup/shell/changer_setup_app.h"

#include "setup/batch/response_writer.h"
#include "setup/batch/unattended_run.h"
#include "setup/model/exit_status.h"
#include "setup/model/string_ids.h"
#include "setup/shell/command_line.h"
#include "setup/ui/changer_setup_dialog.h"

#include "platform/setupkit/frame.h"
#include "platform/setupkit/window/frame_window.h"
#include "platform/tbkit/tbkit.h"
#include "platform/win/kernel/command_words.h"
#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/module.h"
#include "platform/win/kernel/oem.h"
#include "platform/win/kernel/profile.h"
#include "platform/win/user/application_icon.h"
#include "platform/win/user/dialog.h"
#include "platform/win/user/message_box.h"

#include <cstdio>

static_assert(exit_status::noDisplay == win::kNoDisplayStatus);

namespace {

constexpr uint16_t kitOption = 9;
// The tower changer, the package's icon too, and the package's desktop entry.
constexpr uint16_t programIcon = 1004;
constexpr const char* desktopEntry = "changer-setup";

// The dialog's fatal exit: message 1037 under caption 1001, task-modal with no owner, unless a
// report has told of it; then the resource library is freed, the kit shut down and the toolkit
// terminated.
void EndAtFatalExit(int status, bool reported) {
    if (!reported)
        win::MessageBox(nullptr, win::LoadString(string_id::setupFailed),
                        win::LoadString(string_id::caption),
                        win::MB_ICONSTOP | win::MB_OK | win::MB_TASKMODAL);
    // The resource handle is the library the application object loaded at start-up.
    ReleaseProgram(win::GetResourceHandle());
    win::ExitProcess(status);
}

} // namespace

// Defined with the class rather than beside main, so that tests of the shell have it as the
// program does.
ChangerSetupApp changerSetupApp;

// The dialog's program has windows: the toolkit's frame and box, and the fatal exit's box.
ChangerSetupApp::ChangerSetupApp() {
    setupkit::InstallFrameWindow();
    SetFatalExitEnd(EndAtFatalExit);
}

std::optional<int> ChangerSetupApp::AnswerCommandLine(const std::vector<std::string>& words) {
    return AnswerBeforeStart(words, win::CommandName());
}

bool ChangerSetupApp::InitInstance() {
    SetDialogBkColor(win::RGB(192, 192, 192), win::RGB(0, 0, 0));
    resourceLibrary = win::LoadLibrary("HALVUI.DLL");
    if (resourceLibrary < 32)
        return false;
    win::SetResourceHandle(resourceLibrary);
    // The desktop shows the package's icon and entry for the program's windows.
    win::SetApplicationIcon(resourceLibrary, programIcon);
    win::SetDesktopFileName(desktopEntry);
    tbkit::Startup(Instance());
    tbkit::SelectOption(kitOption);
    const std::string title = win::LoadString(string_id::caption);
    const std::vector<std::string> words = win::SplitCommandLine(CommandLine());
    RunMode mode = ParseCommandLine(words);
    // An unattended run that cannot start says so in its status: nothing was configured.
    const bool windows = ShowsWindows(mode);
    InitSetupFrame(CommandLine(), windows ? 0 : exit_status::noneDone);
    SetFrameTitle(title);
    if (!windows) {
        exitStatus = RunWindowless(mode, words);
        return true;
    }
    std::string file;
    if (mode.error.empty() && mode.kind == RunMode::Kind::Record) {
        file = ResponseFilePath(mode.file);
        if (file.empty())
            mode.error = mode.file + ": no such folder on a local drive of the workstation";
    }
    // Record mode would learn only after Config changed the server that its file cannot be
    // written: it is tried now.
    if (mode.error.empty() && mode.kind == RunMode::Kind::Record) {
        if (std::optional<std::string> refusal = win::ProfileWriteRefusal(file))
            mode.error = "the response file " + mode.file + " cannot be written: " + *refusal +
                         "; nothing was done";
    }
    if (!mode.error.empty()) {
        exitStatus = RefuseCommandLine(words, mode.error);
        return true;
    }
    win::ShowWindow(setupkit::HwndFrame(), win::SW_SHOWMAXIMIZED);
    win::UpdateWindow(setupkit::HwndFrame());
    ResponseFile record;
    int result = 0;
    {
        ChangerSetupDialog dialog(setupkit::HwndFrame());
        if (mode.kind == RunMode::Kind::Record)
            dialog.RecordInto(&record);
        result = dialog.DoModal();
    }
    // A Config that went through ends the dialog with 1: that run is the one to repeat.
    if (mode.kind == RunMode::Kind::Record && result == 1 && !WriteResponseFile(file, record)) {
        std::fprintf(stderr, "%s: the response file %s could not be written\n",
                     win::CommandName().c_str(), mode.file.c_str());
        exitStatus = exit_status::someDone;
    }
    return true;
}

int ChangerSetupApp::ExitInstance() {
    ReleaseProgram(resourceLibrary);
    return exitStatus;
}

bool ChangerSetupApp::NeedsDisplay() const {
    const RunMode mode = ParseCommandLine(win::SplitCommandLine(CommandLine()));
    return mode.error.empty() && ShowsWindows(mode);
}

void ReleaseProgram(win::HINSTANCE resourceLibrary) {
    win::FreeLibrary(resourceLibrary);
    tbkit::Shutdown();
    TerminateSetupToolkit();
}

void SetFrameTitle(const std::string& title) {
    win::SetWindowText(setupkit::HwndFrame(), title);
}
