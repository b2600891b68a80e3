// The program's environment in a test process.
#include "tests/support/program_environment.h"

#include "platform/tbkit/tbkit.h"
#include "platform/win/kernel/module.h"
#include "platform/win/user/app.h"
#include "platform/win/user/dialog.h"

#include <cstdio>
#include <cstdlib>

namespace test_support {

// Sets up process-wide state for dialogs, in the order window system, resource library, control
// kit; the object must outlive the dialogs that use it.
ProgramEnvironment::ProgramEnvironment() {
    win::EnsureWindowSystem();
    resourceLibrary = win::LoadLibrary("HALVUI.DLL");
    // As in 16-bit Windows, a result below 32 is an error code, not a handle.
    if (resourceLibrary < 32) {
        std::fprintf(stderr, "test: HALVUI.DLL cannot be loaded (%u)\n", resourceLibrary);
        std::abort();
    }
    win::SetResourceHandle(resourceLibrary);
    win::SetDialogBkColor(win::RGB(192, 192, 192), win::RGB(0, 0, 0));
    tbkit::Startup(win::kProgramInstance);
    tbkit::SelectOption(9);
}

ProgramEnvironment::~ProgramEnvironment() {
    tbkit::Shutdown();
    win::FreeLibrary(resourceLibrary);
}

} // namespace test_support
