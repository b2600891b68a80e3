// The process's end.
#include "platform/win/kernel/process_exit.h"

#include <cstdlib>

namespace win {
namespace {

// The last finisher set replaces any earlier one; with null, the status reaches std::exit
// unchanged.
ProcessFinisher finisher = nullptr;

} // namespace

void SetProcessFinisher(ProcessFinisher next) {
    finisher = next;
}

void ExitProcess(int status) {
    std::exit(finisher ? finisher(status) : status);
}

} // namespace win
