// The application object and the process's end.
//
// The program defines one static object of a class derived from App. The entry point (in the
// layer: platform/win/entry/winmain.cpp) creates the window system, calls InitInstance, and:
// when it fails, ends with status 255 (-1) without ExitInstance; otherwise runs the run loop,
// which quits at once since the program registers no main window, then calls ExitInstance,
// whose result is the exit status.
#pragma once

#include "platform/win/user/messages.h"

#include <string>

namespace win {

class App {
public:
    App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    virtual ~App();

    // The program's start-up. Non-zero (true) on success.
    virtual bool InitInstance();
    // Whether this run shows windows, asked once the command line is set and before the window
    // system starts: a run that shows none uses Qt's offscreen platform when there is no display.
    virtual bool NeedsDisplay() const { return true; }
    // The program's end; the result becomes the exit status.
    virtual int ExitInstance();

    // The program's own instance handle, kProgramInstance.
    HINSTANCE Instance() const { return instance; }
    // The command line after the program name, arguments joined by single spaces.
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

// Ends the process with status from anywhere, as the run time's exit does: the automation
// transcript is completed and flushed (lines left over in a script make the status 3), then
// static objects are destroyed. Never returns.
[[noreturn]] void ExitProcess(int status);

// The entry point's body: what main() runs with the program's application object.
int RunApplication(int argc, char** argv);

// Creates the window system when it is not there yet (tests of dialogs call this first); with
// no display it uses Qt's offscreen platform.
void EnsureWindowSystem();

} // namespace win
