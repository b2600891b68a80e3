// What the program's dialogs need in a test process: the resource library as the source of
// every resource, and the control kit started. Undone again at the end.
#pragma once

#include "platform/win/user/messages.h"

namespace test_support {

class ProgramEnvironment {
public:
    ProgramEnvironment();
    ~ProgramEnvironment();
    ProgramEnvironment(const ProgramEnvironment&) = delete;
    ProgramEnvironment& operator=(const ProgramEnvironment&) = delete;

    win::HINSTANCE resourceLibrary = 0;
};

} // namespace test_support
