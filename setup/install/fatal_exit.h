// The program's end from inside a run, when the setup toolkit fails, and the shutdown it shares
// with the normal end.
#pragma once

#include "platform/win/user/messages.h"

// Frees the resource library, shuts the control kit down and terminates the setup toolkit.
void ReleaseProgram(win::HINSTANCE resourceLibrary);

// Ends the toolkit's frame and install libraries.
void TerminateSetupToolkit();

// The fatal exit: message 1037 under caption 1001, task-modal with no owner; then the resource
// library is freed, the kit shut down and the toolkit terminated; the program ends with status 0.
[[noreturn]] void AbortSetup();
