// The program's end from inside a run, when the setup toolkit fails, and the shutdown it shares
// with the normal end.
#pragma once

#include "platform/win/kernel/windef.h"

#include <functional>
#include <string>

// Frees the resource library, shuts the control kit down and terminates the setup toolkit.
void ReleaseProgram(win::HINSTANCE resourceLibrary);

// Ends the toolkit's frame and install libraries.
void TerminateSetupToolkit();

// The fatal exit: message 1037 under caption 1001, task-modal with no owner; then the resource
// library is freed, the kit shut down and the toolkit terminated; the program ends with status 0.
// A step that sets the server right must run before the fatal exit shows its message: the
// cleanup is run once, first; an empty one clears it.
[[noreturn]] void AbortSetup();

// Where the fatal exit reports instead of its message box, when it is set: a run with no window
// tells its own way and gives the status the program ends with. The report is handed the text of
// the toolkit's own box shown just before, if any ("" otherwise).
void SetFatalExitReport(std::function<int(const std::string& toolkitText)> report);

// The toolkit's message box before a fatal exit; with a report set, its text goes to the report
// instead, so that no box waits for an answer.
void ShowToolkitError(const std::string& text, const std::string& caption);
void SetAbortCleanup(std::function<void()> cleanup);
