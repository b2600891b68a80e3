// The server's configuration lock on a semaphore of the program's own.
#include "setup/server/config_lock.h"

#include "setup/model/prompter.h"
#include "setup/model/string_ids.h"

#include "platform/netware/client.h"
#include "platform/win/kernel/shown_text.h"

#include <vector>

namespace {

const char* const lockSemaphore = "KVSetup.Config";

uint16_t MessageOfFailure(uint16_t failure) {
    switch (failure) {
    case netware::SEMAPHORE_STATE_DAMAGED:
        return string_id::semaphoreFileDamaged;
    case netware::NO_WRITE_PRIVILEGES:
        return string_id::serverReadOnly;
    default:
        return string_id::semaphoresUnreachable;
    }
}

} // namespace

ConfigLock::~ConfigLock() {
    Release();
}

int16_t ConfigLock::Take(const std::string& serverName, Prompter& prompter) {
    Release();
    uint16_t unused = 0;
    if (serverName.empty() ||
        netware::GetConnectionHandle(serverName.c_str(), 0, &connection, &unused) != 0) {
        prompter.Stop(string_id::serverNotConnected);
        return -1;
    }
    uint16_t openCount = 0;
    const uint16_t failure =
        netware::OpenSemaphore(connection, lockSemaphore, 0, &semaphore, &openCount);
    if (failure != 0) {
        prompter.Stop(MessageOfFailure(failure));
        return -1;
    }
    held = true;
    // The open count is taken under the server's lock: of two programs, only the first sees 1.
    if (openCount <= 1)
        return 0;
    std::vector<netware::SemaphoreHolderInfo> holders;
    netware::GetSemaphoreHolders(connection, semaphore, holders);
    Release();
    if (holders.empty() || holders.front().since.empty()) {
        prompter.Stop(string_id::serverBeingConfigured);
        return -1;
    }
    const netware::SemaphoreHolderInfo& first = holders.front();
    const std::string workstation =
        win::ShownText(first.workstation) +
        (first.thisWorkstation ? " (this one, process " : " (process ") +
        std::to_string(first.process) + ")";
    prompter.StopWith(string_id::serverHeldBy, {workstation, first.since});
    return -1;
}

void ConfigLock::Release() {
    if (!held)
        return;
    netware::CloseSemaphore(connection, semaphore);
    held = false;
}

std::optional<LockHolder> ReadConfigLockHolder(const std::string& serverName) {
    uint16_t connection = 0;
    uint16_t unused = 0;
    if (serverName.empty() ||
        netware::GetConnectionHandle(serverName.c_str(), 0, &connection, &unused) != 0)
        return std::nullopt;
    uint16_t openCount = 0;
    std::vector<netware::SemaphoreHolderInfo> holders;
    if (netware::ReadSemaphoreHolders(connection, lockSemaphore, nullptr, &openCount, holders) !=
            0 ||
        openCount == 0)
        return std::nullopt;
    LockHolder holder;
    if (!holders.empty() && !holders.front().since.empty()) {
        const netware::SemaphoreHolderInfo& first = holders.front();
        holder = {true, first.workstation, first.process, first.thisWorkstation, first.since};
    }
    return holder;
}
