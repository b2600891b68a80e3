// The server's configuration lock on a semaphore of the program's own.
#include "setup/server/config_lock.h"

#include "platform/netware/client.h"

namespace {

const char* const lockSemaphore = "KVSetup.Config";

} // namespace

ConfigLock::~ConfigLock() {
    Release();
}

int16_t ConfigLock::Take(const std::string& serverName) {
    Release();
    uint16_t unused = 0;
    if (serverName.empty() ||
        netware::GetConnectionHandle(serverName.c_str(), 0, &connection, &unused) != 0)
        return -1;
    uint16_t openCount = 0;
    if (netware::OpenSemaphore(connection, lockSemaphore, 0, &semaphore, &openCount) != 0)
        return -1;
    held = true;
    // The open count is taken under the server's lock: of two programs, only the first sees 1.
    if (openCount > 1) {
        Release();
        return -1;
    }
    return 0;
}

void ConfigLock::Release() {
    if (!held)
        return;
    netware::CloseSemaphore(connection, semaphore);
    held = false;
}
