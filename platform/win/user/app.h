// The application object and the process's end.
//
// The program defines one static object of a class derived from App. The entry point (in the
// layer: platform/win/entry/winmain.cpp) offers the command line to AnswerCommandLine, then
// creates the window system, calls InitInstance, and:
// when it fails, ends with status 255 (-1) without ExitInstance; otherwise runs the run loop,
// which quits at once since the program registers no main window, then calls ExitInstance,
// whose result is the exit status.
#pragma once

#include "platform/win/kernel/command_name.h"
#include "platform/win/kernel/process_exit.h"
#include "platform/win/user/messages.h"

#include <optional>
#include <string>
#include <vector>

namespace win {

class App {
public:
    App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    virtual ~App();

    // Called with the command line's words before the window system starts, so that a program
    // can answer some command lines on its own (a usage text) without a display: the exit
    // status then, or nullopt (the default) to start as usual.
    virtual std::optional<int> AnswerCommandLine(const std::vector<std::string>& words);
    // The program's start-up. Non-zero (true) on success.
    virtual bool InitInstance();
    // Whether this run shows windows, asked once the command line is set and before the window
    // system starts. A run that shows none (and plays no UI_SCRIPT) starts no window system at
    // all: no display is looked at, no font is loaded, and no window can be made (see
    // HasWindowSystem).
    virtual bool NeedsDisplay() const { return true; }
    // The program's end; the result becomes the exit status.
    virtual int ExitInstance();

    // The program's own instance handle, kProgramInstance.
    HINSTANCE Instance() const { return instance; }
    // The command line after the program name, arguments joined by single spaces and quoted
    // where they hold a blank (JoinCommandLine; SplitCommandLine gives the words back).
    const std::string& CommandLine() const { return commandLine; }
    // The background and text colours of all dialogs and message boxes.
    void SetDialogBkColor(COLORREF background = RGB(192, 192, 192), COLORREF text = RGB(0, 0, 0));

    // The one application object; null before it is constructed.
    static App* Current();
    // Used by the entry point.
    void SetCommandLine(std::string line) { commandLine = std::move(line); }

private:
    HINSTANCE instance;
    std::string commandLine;
};

// The instance handle of the program itself. Resource libraries get other handles.
inline constexpr HINSTANCE kProgramInstance = 0x7FF0;

// ExitProcess (process_exit.h) completes and flushes the automation transcript first (lines left
// over in a script make the status 3).

// The entry point's body: what main() runs with the program's application object. When the
// window system cannot start (a display that is gone or refuses the program), it says so on
// standard error with the ways out and ends with kNoDisplayStatus, instead of Qt's abort.
int RunApplication(int argc, char** argv);
inline constexpr int kNoDisplayStatus = 5;

// Whether the window system has started. Without it (a run that needs no display) creating a
// window or dialog fails, and a message box writes its caption and text on standard error and
// returns 0, as a box that could not be created.
bool HasWindowSystem();

// Creates the window system when it is not there yet (tests of dialogs call this first); with
// no display it uses Qt's offscreen platform.
void EnsureWindowSystem();

} // namespace win
