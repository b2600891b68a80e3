// The program's end from inside a run, when the setup toolkit fails, and the shutdown it shares
// with the normal end.
#pragma once

#include <functional>
#include <string>

// Ends the toolkit's frame and install libraries.
void TerminateSetupToolkit();

// The fatal exit: the cleanup, then the report when one is set, then the program's end (below)
// with the report's status, 0 without one. A step that sets the server right must run before
// the fatal exit shows its message: the cleanup is run once, first; an empty one clears it.
[[noreturn]] void AbortSetup();

// The program's end at a fatal exit, installed by its start-up, which knows what the program
// holds and shows: reported tells whether a report has told of the failure already (the
// dialog's end shows message 1037 in a box when it has not). It must end the process with
// status. Without one the resource library is freed and the toolkit terminated, message 1037
// goes to standard error unless reported, and the process ends with status.
void SetFatalExitEnd(std::function<void(int status, bool reported)> end);

// Where the fatal exit reports instead of its message box, when it is set: a run with no window
// tells its own way and gives the status the program ends with. The report is handed the text of
// the toolkit's own box shown just before, if any ("" otherwise).
void SetFatalExitReport(std::function<int(const std::string& toolkitText)> report);

// The toolkit's message box before a fatal exit; with a report set, its text goes to the report
// instead, so that no box waits for an answer.
void ShowToolkitError(const std::string& text, const std::string& caption);
void SetAbortCleanup(std::function<void()> cleanup);
