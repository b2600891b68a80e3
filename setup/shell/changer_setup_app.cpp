// Start-up and shutdown.
#include "setup/shell/changer_setup_app.h"

#include "setup/model/string_ids.h"
#include "setup/shell/usage.h"
#include "setup/ui/changer_setup_dialog.h"

#include "platform/setupkit/frame.h"
#include "platform/tbkit/tbkit.h"
#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/module.h"
#include "platform/win/kernel/oem.h"
#include "platform/win/user/dialog.h"
#include "platform/win/user/message_box.h"

#include <cstdio>

namespace {

constexpr uint16_t kitOption = 9;
// The read of the current directory is bounded to 255 bytes with the terminator.
constexpr size_t directoryReadSize = 255;

} // namespace

// Defined with the class rather than beside main, so that tests of the shell have it as the
// program does.
ChangerSetupApp changerSetupApp;

std::optional<int> ChangerSetupApp::AnswerCommandLine(const std::vector<std::string>& words) {
    if (!AsksForUsage(words))
        return std::nullopt;
    const std::string usage = UsageText();
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

bool ChangerSetupApp::InitInstance() {
    SetDialogBkColor(win::RGB(192, 192, 192), win::RGB(0, 0, 0));
    resourceLibrary = win::LoadLibrary("HALVUI.DLL");
    if (resourceLibrary < 32)
        return false;
    win::SetResourceHandle(resourceLibrary);
    tbkit::Startup(Instance());
    tbkit::SelectOption(kitOption);
    const std::string title = win::LoadString(string_id::caption);
    InitSetupFrame(CommandLine());
    SetFrameTitle(title);
    win::ShowWindow(setupkit::HwndFrame(), win::SW_SHOWMAXIMIZED);
    win::UpdateWindow(setupkit::HwndFrame());
    {
        ChangerSetupDialog dialog(setupkit::HwndFrame());
        dialog.DoModal();
    }
    return true;
}

int ChangerSetupApp::ExitInstance() {
    ReleaseProgram(resourceLibrary);
    return 0;
}

int16_t InitSetupFrame(const std::string& commandLine) {
    const int16_t frame = setupkit::InitializeFrame(commandLine);
    if (frame == 0 || frame == -1) {
        TerminateSetupToolkit();
        win::ExitProcess(0);
    }
    if (setupkit::FInitializeInstall(setupkit::HinstFrame(), setupkit::HwndFrame()) == 0) {
        TerminateSetupToolkit();
        win::ExitProcess(0);
    }
    const uint16_t previousMode = win::SetErrorMode(win::SEM_FAILCRITICALERRORS);
    if (!win::GetCurrentDirectory(sourceDirectory, directoryReadSize))
        sourceDirectory.clear();
    win::SetErrorMode(previousMode);
    win::OemToAnsi(sourceDirectory);
    if (sourceDirectory.empty() || sourceDirectory.back() != '\\')
        sourceDirectory += '\\';
    return frame;
}

void SetFrameTitle(const std::string& title) {
    win::SetWindowText(setupkit::HwndFrame(), title);
}
