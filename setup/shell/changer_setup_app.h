// The application object: start-up, the run of the Changer Setup dialog over the setup frame,
// shutdown, and the fatal exit.
#pragma once

#include "setup/install/fatal_exit.h"
#include "setup/install/source_directory.h"
#include "setup/shell/windowless_run.h"

#include "platform/win/user/app.h"
#include "platform/win/user/messages.h"

#include <optional>
#include <string>
#include <vector>

class ChangerSetupApp : public win::App {
public:
    ChangerSetupApp();
    // --help and /? print the usage text and end with 0, before any window.
    std::optional<int> AnswerCommandLine(const std::vector<std::string>& words) override;
    bool InitInstance() override;
    int ExitInstance() override;
    // The unattended run and a command line that cannot be used show no window.
    bool NeedsDisplay() const override;

    win::HINSTANCE resourceLibrary = 0;
    // The status ExitInstance gives: the unattended run's, or 2 for a command line that cannot
    // be used, or 1 when record mode could not write its file.
    int exitStatus = 0;
};

// The one application object of the program.
extern ChangerSetupApp changerSetupApp;

// Frees the resource library, shuts the control kit down and terminates the setup toolkit.
void ReleaseProgram(win::HINSTANCE resourceLibrary);

void SetFrameTitle(const std::string& title);
