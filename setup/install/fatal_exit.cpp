// The fatal exit and the shutdown.
#include "setup/install/fatal_exit.h"

#include "setup/model/string_ids.h"

#include "platform/setupkit/frame.h"
#include "platform/setupkit/install.h"
#include "platform/tbkit/tbkit.h"
#include "platform/win/kernel/module.h"
#include "platform/win/user/app.h"
#include "platform/win/user/message_box.h"

std::string sourceDirectory;

void ReleaseProgram(win::HINSTANCE resourceLibrary) {
    win::FreeLibrary(resourceLibrary);
    tbkit::Shutdown();
    TerminateSetupToolkit();
}

void TerminateSetupToolkit() {
    setupkit::TerminateFrame();
    setupkit::TerminateInstall();
}

void AbortSetup() {
    win::MessageBox(nullptr, win::LoadString(string_id::setupFailed),
                    win::LoadString(string_id::caption),
                    win::MB_ICONSTOP | win::MB_OK | win::MB_TASKMODAL);
    // The resource handle is the library the application object loaded at start-up.
    ReleaseProgram(win::GetResourceHandle());
    win::ExitProcess(0);
}
