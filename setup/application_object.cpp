// The program's one application object, and the workstation it runs on.
#include "setup/shell/changer_setup_app.h"

#include "platform/netware/client.h"

namespace {

// The workstation's network client is loaded before the program starts, as the requester is on
// the workstation: the drive table and the server connections exist from the first instruction.
struct NetworkClient {
    NetworkClient() { netware::Startup(); }
} networkClient;

// The object is defined with its class in the shell, where its tests find it too; naming it
// here links it into the program.
[[gnu::used]] ChangerSetupApp* const application = &changerSetupApp;

} // namespace
