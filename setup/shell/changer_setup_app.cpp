// Start-up and shutdown.
#include "setup/shell/changer_setup_app.h"

#include "setup/batch/response_writer.h"
#include "setup/batch/unattended_restore.h"
#include "setup/batch/unattended_run.h"
#include "setup/model/exit_status.h"
#include "setup/model/string_ids.h"
#include "setup/shell/command_line.h"
#include "setup/shell/usage.h"
#include "setup/ui/changer_setup_dialog.h"

#include "platform/netware/client.h"
#include "platform/setupkit/frame.h"
#include "platform/tbkit/tbkit.h"
#include "platform/win/kernel/command_words.h"
#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/module.h"
#include "platform/win/kernel/oem.h"
#include "platform/win/kernel/profile.h"
#include "platform/win/user/application_icon.h"
#include "platform/win/user/dialog.h"
#include "platform/win/user/message_box.h"

static_assert(exit_status::noDisplay == win::kNoDisplayStatus);

#include <csignal>
#include <cstdio>

namespace {

constexpr uint16_t kitOption = 9;
// The tower changer, the package's icon too, and the package's desktop entry.
constexpr uint16_t programIcon = 1004;
constexpr const char* desktopEntry = "changer-setup";
// The read of the current directory is bounded to 255 bytes with the terminator.
constexpr size_t directoryReadSize = 255;

} // namespace

// Defined with the class rather than beside main, so that tests of the shell have it as the
// program does.
ChangerSetupApp changerSetupApp;

namespace {

// The usage or version text on standard output; a failed write is a failure, as GNU's rule is.
int PrintText(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

void Complain(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", win::CommandName().c_str(), text.c_str());
}

// A run that prints its way through servers is not ended by a reader that went away (head,
// a pager quit early): every server is finished, the lines go to standard error instead.
void KeepOnWhenOutputCloses(const RunMode& mode) {
    if (mode.kind != RunMode::Kind::Dialog && mode.kind != RunMode::Kind::Record)
        std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

std::optional<int> ChangerSetupApp::AnswerCommandLine(const std::vector<std::string>& words) {
    if (AsksForUsage(words))
        return PrintText(UsageText(win::CommandName()));
    if (AsksForVersion(words))
        return PrintText(VersionText(win::CommandName()));
    // A command line that cannot be used is refused before anything starts: no display
    // looked for, no library loaded, no server read.
    const RunMode mode = ParseCommandLine(words);
    if (!mode.error.empty()) {
        Complain(mode.error);
        return exit_status::unusable;
    }
    if (!mode.netCfg.empty())
        netware::StartupWith(mode.netCfg);
    KeepOnWhenOutputCloses(mode);
    return std::nullopt;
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
    RunMode mode = ParseCommandLine(win::SplitCommandLine(CommandLine()));
    // An unattended run that cannot start says so in its status: nothing was configured.
    const bool unattended =
        mode.kind == RunMode::Kind::Unattended || mode.kind == RunMode::Kind::Restore;
    InitSetupFrame(CommandLine(), unattended ? exit_status::noneDone : 0);
    SetFrameTitle(title);
    std::string file;
    if (mode.error.empty() &&
        (mode.kind == RunMode::Kind::Unattended || mode.kind == RunMode::Kind::Record)) {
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
        Complain(mode.error);
        exitStatus = exit_status::unusable;
        return true;
    }
    if (mode.kind == RunMode::Kind::Unattended) {
        // The frame stays hidden: nothing of this run is shown.
        RunOptions options;
        options.preview = mode.preview;
        options.report = mode.json ? RunOptions::Report::Json : RunOptions::Report::Text;
        options.shownName = mode.file;
        exitStatus = RunResponseFile(file, options);
        return true;
    }
    if (mode.kind == RunMode::Kind::Show) {
        Complain("--show: this build reports on no server yet");
        exitStatus = exit_status::unusable;
        return true;
    }
    if (mode.kind == RunMode::Kind::Restore) {
        exitStatus =
            RestoreServerUnattended(mode.file, {mode.generation, mode.preview},
                                    mode.force ? RestoreChanges::Replace : RestoreChanges::Refuse);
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
        Complain("the response file " + mode.file + " could not be written");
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
    return mode.error.empty() && mode.kind != RunMode::Kind::Unattended &&
           mode.kind != RunMode::Kind::Restore && mode.kind != RunMode::Kind::Show;
}

int16_t InitSetupFrame(const std::string& commandLine, int failureStatus) {
    const int16_t frame = setupkit::InitializeFrame(commandLine);
    const bool started =
        frame != 0 && frame != -1 &&
        setupkit::FInitializeInstall(setupkit::HinstFrame(), setupkit::HwndFrame()) != 0;
    if (!started) {
        if (failureStatus != 0)
            Complain("the setup frame could not start (a missing source folder?); nothing was "
                     "done");
        TerminateSetupToolkit();
        win::ExitProcess(failureStatus);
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
