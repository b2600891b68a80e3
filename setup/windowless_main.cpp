// The program's entry point. A run that shows no window (an unattended run, a restore, the usage
// text) is made here, in a process that loads no window system; a run that shows one (the
// dialog, record mode, or any run under the automation player) becomes the dialog's program
// beside this one, with the same arguments and environment.
#include "setup/shell/windowless_run.h"

#include "platform/netware/client.h"
#include "platform/win/kernel/command_name.h"
#include "platform/win/kernel/sibling_program.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const dialogProgram = "setup-dialog";

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    win::SetCommandName(argc > 0 ? argv[0] : nullptr);
    if (std::optional<int> status = AnswerBeforeStart(words, win::CommandName()))
        return *status;
    if (ShowsWindows(ParseCommandLine(words)) || std::getenv("UI_SCRIPT") ||
        std::getenv("UI_TRANSCRIPT"))
        return win::BecomeSiblingProgram(dialogProgram, argv);
    // The NetWare client starts first, as the requester is loaded before any program (with the
    // workstation file the command line named, AnswerBeforeStart started it already).
    if (ParseCommandLine(words).netCfg.empty())
        netware::Startup();
    return RunProgramWithoutWindow(words);
}
