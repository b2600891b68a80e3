// The program's one application object, built before start-up, and the workstation it runs on.
#include "setup/shell/changer_setup_app.h"

#include "platform/netware/client.h"

namespace {

// The workstation's network client is loaded before the program starts, as the requester is on
// the workstation: the drive table and the server connections exist from the first instruction.
struct NetworkClient {
    NetworkClient() { netware::Startup(); }
} networkClient;

} // namespace

ChangerSetupApp changerSetupApp;
