// The process's end from anywhere.
#pragma once

namespace win {

// Ends the process with status, as the run time's exit does: the finisher, when one is set (the
// window layer's completes the automation transcript and may change the status), then static
// objects are destroyed. Never returns.
[[noreturn]] void ExitProcess(int status);

using ProcessFinisher = int (*)(int status);
void SetProcessFinisher(ProcessFinisher finisher);

} // namespace win
