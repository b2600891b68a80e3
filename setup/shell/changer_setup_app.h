// The application object: start-up, the run of the Changer Setup dialog over the setup frame,
// shutdown, and the fatal exit.
#pragma once

#include "setup/install/fatal_exit.h"
#include "setup/install/source_directory.h"

#include "platform/win/user/app.h"
#include "platform/win/user/messages.h"

#include <optional>
#include <string>
#include <vector>

class ChangerSetupApp : public win::App {
public:
    // --help and /? print the usage text and end with 0, before any window.
    std::optional<int> AnswerCommandLine(const std::vector<std::string>& words) override;
    bool InitInstance() override;
    int ExitInstance() override;

    win::HINSTANCE resourceLibrary = 0;
};

// The one application object of the program.
extern ChangerSetupApp changerSetupApp;

// Initialises the setup toolkit's frame and install libraries and records sourceDirectory.
// Returns the frame initialisation's value; on a failure of either it terminates the toolkit
// and ends the program with status 0, silently.
int16_t InitSetupFrame(const std::string& commandLine);
void SetFrameTitle(const std::string& title);
