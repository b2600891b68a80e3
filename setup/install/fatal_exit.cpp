// The fatal exit and the shutdown.
#include "setup/install/fatal_exit.h"

#include "setup/model/string_ids.h"

#include "platform/setupkit/frame.h"
#include "platform/setupkit/install.h"
#include "platform/win/kernel/module.h"
#include "platform/win/kernel/process_exit.h"

#include <cstdio>
#include <utility>

// Ends the program when a step cannot go on: the registered cleanup runs first, then either the
// report picks the exit status or a message box is shown and the status is 0, and the shared
// shutdown comes last before the process exits. Report and cleanup are file-wide state, so they
// must be set before the step that may fail, and the cleanup cleared before what it refers to goes
// away.
std::string sourceDirectory;

namespace {

// The toolkit's box shows the stop sign (the window layer's MB_ICONSTOP).
constexpr uint16_t stopSign = 0x10;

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
        setupkit::DoMsgBox(text, caption, stopSign);
}

// Set while static objects are made (by the dialog's application object): a function's own.
std::function<void(int, bool)>& FatalExitEnd() {
    static std::function<void(int, bool)> end;
    return end;
}

void SetFatalExitEnd(std::function<void(int status, bool reported)> end) {
    FatalExitEnd() = std::move(end);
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
    if (std::function<void()> cleanup = std::exchange(AbortCleanup(), nullptr))
        cleanup();
    const bool reported = static_cast<bool>(fatalExitReport);
    const int status = reported ? fatalExitReport(toolkitError) : 0;
    if (const std::function<void(int, bool)>& end = FatalExitEnd())
        end(status, reported);
    if (!reported)
        std::fprintf(stderr, "%s: %s\n", win::LoadString(string_id::caption).c_str(),
                     win::LoadString(string_id::setupFailed).c_str());
    // The resource handle is the library the program loaded at start-up.
    win::FreeLibrary(win::GetResourceHandle());
    TerminateSetupToolkit();
    win::ExitProcess(status);
}
