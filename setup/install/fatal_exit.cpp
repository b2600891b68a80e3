// The fatal exit and the shutdown.
#include "setup/install/fatal_exit.h"

#include "setup/model/string_ids.h"

#include "platform/setupkit/frame.h"
#include "platform/setupkit/install.h"
#include "platform/tbkit/tbkit.h"
#include "platform/win/kernel/module.h"
#include "platform/win/user/app.h"
#include "platform/win/user/message_box.h"

#include <utility>

// Ends the program when a step cannot go on: the registered cleanup runs first, then either the
// report picks the exit status or a message box is shown and the status is 0, and the shared
// shutdown comes last before the process exits. Report and cleanup are file-wide state, so they
// must be set before the step that may fail, and the cleanup cleared before what it refers to goes
// away.
std::string sourceDirectory;

namespace {

std::function<int(const std::string&)> fatalExitReport;
std::string toolkitError;

} // namespace

void SetFatalExitReport(std::function<int(const std::string& toolkitText)> report) {
    fatalExitReport = std::move(report);
    // Text kept for an earlier report must not reach the new one.
    toolkitError.clear();
}

void ShowToolkitError(const std::string& text, const std::string& caption) {
    if (fatalExitReport)
        toolkitError = text;
    else
        setupkit::DoMsgBox(text, caption, win::MB_ICONSTOP);
}

void ReleaseProgram(win::HINSTANCE resourceLibrary) {
    win::FreeLibrary(resourceLibrary);
    tbkit::Shutdown();
    TerminateSetupToolkit();
}

void TerminateSetupToolkit() {
    setupkit::TerminateFrame();
    setupkit::TerminateInstall();
}

namespace {

std::function<void()>& AbortCleanup() {
    static std::function<void()> cleanup;
    return cleanup;
}

} // namespace

void SetAbortCleanup(std::function<void()> cleanup) {
    AbortCleanup() = std::move(cleanup);
}

void AbortSetup() {
    // Taken out before it is called, so that a cleanup which itself ends in AbortSetup is not run
    // a second time.
    if (std::function<void()> cleanup = std::exchange(AbortCleanup(), nullptr))
        cleanup();
    if (fatalExitReport) {
        const int status = fatalExitReport(toolkitError);
        ReleaseProgram(win::GetResourceHandle());
        win::ExitProcess(status);
    }
    win::MessageBox(nullptr, win::LoadString(string_id::setupFailed),
                    win::LoadString(string_id::caption),
                    win::MB_ICONSTOP | win::MB_OK | win::MB_TASKMODAL);
    // The resource handle is the library the application object loaded at start-up.
    ReleaseProgram(win::GetResourceHandle());
    win::ExitProcess(0);
}
