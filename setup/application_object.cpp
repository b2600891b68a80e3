// The program's one application object.
#include "setup/shell/changer_setup_app.h"

namespace {

// The object is defined with its class in the shell, since every part that can end in
// AbortSetup needs it, in tests too; naming it here links it into the program.
[[gnu::used]] ChangerSetupApp* const application = &changerSetupApp;

} // namespace
