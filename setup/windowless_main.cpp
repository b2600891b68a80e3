// The program's entry point. A run that shows no window (an unattended run, a restore, the usage
// text) is made here, in a process that loads no window system; a run that shows one (the
// dialog, record mode, or any run under the automation player) becomes the dialog's program
// beside this one, with the same arguments and environment.
#include "setup/shell/windowless_run.h"

#include "platform/netware/client.h"
#include "platform/win/kernel/command_name.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const dialogProgram = "setup-dialog";

// The folder of this program, where the dialog's program is installed beside it.
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (size <= 0)
        return ".";
    const std::string self(path, static_cast<size_t>(size));
    return self.substr(0, self.rfind('/'));
}

[[noreturn]] void BecomeDialogProgram(char** argv) {
    const std::string program = ProgramFolder() + "/" + dialogProgram;
    // argv[0] stays as given: the dialog's program names itself by the command it was started as.
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "setup: %s cannot be started: %s\n", program.c_str(),
                 std::strerror(errno));
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    win::SetCommandName(argc > 0 ? argv[0] : nullptr);
    if (std::optional<int> status = AnswerBeforeStart(words, win::CommandName()))
        return *status;
    if (ShowsWindows(ParseCommandLine(words)) || std::getenv("UI_SCRIPT") ||
        std::getenv("UI_TRANSCRIPT"))
        BecomeDialogProgram(argv);
    // The NetWare client starts first, as the requester is loaded before any program (with the
    // workstation file the command line named, AnswerBeforeStart started it already).
    if (ParseCommandLine(words).netCfg.empty())
        netware::Startup();
    return RunProgramWithoutWindow(words);
}
