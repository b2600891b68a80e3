// The program's one application object.
#include "setup/shell/changer_setup_app.h"

namespace {

// The object is defined with its class in the shell, where its tests find it too; naming it
// here links it into the program.
[[gnu::used]] ChangerSetupApp* const application = &changerSetupApp;

} // namespace
