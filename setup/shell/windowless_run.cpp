// The runs that show no window.
#include "setup/shell/windowless_run.h"

#include "setup/batch/server_report.h"
#include "setup/batch/server_view.h"
#include "setup/batch/unattended_restore.h"
#include "setup/batch/unattended_run.h"
#include "setup/install/fatal_exit.h"
#include "setup/install/source_directory.h"
#include "setup/model/exit_status.h"
#include "setup/shell/usage.h"

#include "platform/netware/client.h"
#include "platform/setupkit/frame.h"
#include "platform/win/kernel/command_name.h"
#include "platform/win/kernel/command_words.h"
#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/module.h"
#include "platform/win/kernel/oem.h"
#include "platform/win/kernel/process_exit.h"
#include "platform/win/kernel/stop_signals.h"
#include "platform/win/kernel/text.h"

#include <algorithm>
#include <cstdio>

namespace {

// The read of the current directory is bounded to 255 bytes with the terminator.
constexpr size_t directoryReadSize = 255;

} // namespace

int RefuseCommandLine(const std::vector<std::string>& words, const std::string& error) {
    std::fprintf(stderr, "%s: %s\n", win::CommandName().c_str(), error.c_str());
    if (std::find(words.begin(), words.end(), "--json") != words.end())
        std::printf("%s\n", CommandRefusalJson(error).c_str());
    return exit_status::unusable;
}

namespace {

// The usage or version text on standard output; a failed write is a failure, as GNU's rule is.
int PrintText(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// A run that prints its way through servers is not ended by a reader that went away (head,
// a pager quit early): every server is finished, the lines go to standard error instead.
void KeepOnWhenOutputCloses(const RunMode& mode) {
    if (mode.kind != RunMode::Kind::Dialog && mode.kind != RunMode::Kind::Record)
        win::IgnoreClosedOutput();
}

} // namespace

std::optional<int> AnswerBeforeStart(const std::vector<std::string>& words,
                                     const std::string& command) {
    if (AsksForUsage(words))
        return PrintText(UsageText(command));
    if (AsksForVersion(words))
        return PrintText(VersionText(command));
    const RunMode mode = ParseCommandLine(words);
    if (!mode.error.empty())
        return RefuseCommandLine(words, mode.error);
    if (!mode.netCfg.empty())
        netware::StartupWith(mode.netCfg);
    KeepOnWhenOutputCloses(mode);
    return std::nullopt;
}

bool ShowsWindows(const RunMode& mode) {
    return mode.kind != RunMode::Kind::Unattended && mode.kind != RunMode::Kind::Restore &&
           mode.kind != RunMode::Kind::Show;
}

int RunWindowless(RunMode mode, const std::vector<std::string>& words) {
    std::string file;
    if (mode.error.empty() && mode.kind == RunMode::Kind::Unattended) {
        file = ResponseFilePath(mode.file);
        if (file.empty())
            mode.error = mode.file + ": no such folder on a local drive of the workstation";
    }
    if (!mode.error.empty())
        return RefuseCommandLine(words, mode.error);
    if (mode.kind == RunMode::Kind::Restore)
        return RestoreServerUnattended(
            mode.file, {mode.generation, mode.preview},
            mode.force ? RestoreChanges::Replace : RestoreChanges::Refuse, mode.json);
    if (mode.kind == RunMode::Kind::Show)
        return ShowServers(mode.servers, mode.json);
    // The frame stays hidden: nothing of this run is shown.
    RunOptions options;
    options.preview = mode.preview;
    options.report = mode.json ? RunOptions::Report::Json : RunOptions::Report::Text;
    options.shownName = mode.file;
    options.server = mode.server;
    return RunResponseFile(file, options);
}

int RunProgramWithoutWindow(const std::vector<std::string>& words) {
    // The host's arguments are UTF-8; the program's command line is ANSI text like every path
    // it passes on.
    std::vector<std::string> arguments;
    for (const std::string& word : words)
        arguments.push_back(win::AnsiFromUtf8(word));
    const std::string commandLine = win::JoinCommandLine(arguments);
    const win::HINSTANCE library = win::LoadLibrary("HALVUI.DLL");
    if (library < 32)
        return 255; // the class library's failure status of a start-up that fails, -1
    win::SetResourceHandle(library);
    InitSetupFrame(commandLine, exit_status::noneDone);
    const std::vector<std::string> programWords = win::SplitCommandLine(commandLine);
    const int status = RunWindowless(ParseCommandLine(programWords), programWords);
    win::FreeLibrary(library);
    TerminateSetupToolkit();
    return status;
}

int16_t InitSetupFrame(const std::string& commandLine, int failureStatus) {
    const int16_t frame = setupkit::InitializeFrame(commandLine);
    const bool started =
        frame != 0 && frame != -1 &&
        setupkit::FInitializeInstall(setupkit::HinstFrame(), setupkit::HwndFrame()) != 0;
    if (!started) {
        if (failureStatus != 0)
            std::fprintf(stderr,
                         "%s: the setup frame could not start (a missing source folder?); "
                         "nothing was done\n",
                         win::CommandName().c_str());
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
