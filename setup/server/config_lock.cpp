// The server's configuration lock on a semaphore of the program's own.
#include "setup/server/config_lock.h"

#include "setup/model/prompter.h"
#include "setup/model/string_ids.h"

#include "platform/netware/client.h"
#include "platform/win/kernel/folder_cache.h"
#include "platform/win/kernel/shown_text.h"
#include "platform/win/kernel/write_fence.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Uses the open count of a named semaphore as a lock: the program that sees a count of 1 keeps the
// semaphore open, and one that sees more closes it again and reports the holder. Take stores the
// connection and the semaphore, and held tells Release whether there is something to close, so
// repeated releases do nothing.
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

// The locks this program holds, for the file layer's fence. Once one is found lost, the fence
// stays shut until the last is released.
std::mutex heldGuard;
std::vector<const ConfigLock*> heldLocks;
std::atomic<bool> lost{false};

// askServer: each holder line read back too; else each lease by this process's clock alone.
bool LocksStillHeld(bool askServer) {
    if (lost)
        return false;
    std::lock_guard<std::mutex> guard(heldGuard);
    for (const ConfigLock* lock : heldLocks)
        if (!(askServer ? lock->StillHeld() : lock->WithinLease())) {
            lost = true;
            return false;
        }
    return true;
}

// The fence on every write: the leases, with no call to the server. The commit's own checks
// (ConfigLocksStillHeld) read the holder lines back as well.
bool LocksWithinLease() {
    return LocksStillHeld(false);
}

// While a lock is held no other program changes the server's folders: each is looked at once.
std::optional<win::CachedFolders> cachedFolders;

void Register(const ConfigLock* lock) {
    std::lock_guard<std::mutex> guard(heldGuard);
    if (heldLocks.empty()) {
        lost = false;
        // What was looked at before the lock may have changed since: looked at afresh.
        cachedFolders.emplace();
        win::LookAfresh();
    }
    heldLocks.push_back(lock);
    win::SetWriteFence(LocksWithinLease);
}

void Unregister(const ConfigLock* lock) {
    std::lock_guard<std::mutex> guard(heldGuard);
    std::erase(heldLocks, lock);
    if (heldLocks.empty()) {
        win::SetWriteFence(nullptr);
        cachedFolders.reset();
    }
}

} // namespace

ConfigLock::~ConfigLock() {
    Release();
}

ConfigLock::Taking ConfigLock::TryTake(const std::string& serverName, LockHolder& other,
                                       uint16_t& failMessage) {
    Release();
    uint16_t unused = 0;
    if (serverName.empty() ||
        netware::GetConnectionHandle(serverName.c_str(), 0, &connection, &unused) != 0) {
        failMessage = string_id::serverNotConnected;
        return Taking::Failed;
    }
    uint16_t openCount = 0;
    const uint16_t failure =
        netware::OpenSemaphore(connection, lockSemaphore, 0, &semaphore, &openCount);
    if (failure != 0) {
        failMessage = MessageOfFailure(failure);
        return Taking::Failed;
    }
    held = true;
    // The open count is taken under the server's lock: of two programs, only the first sees 1.
    if (openCount <= 1) {
        Register(this);
        return Taking::Taken;
    }
    std::vector<netware::SemaphoreHolderInfo> holders;
    netware::GetSemaphoreHolders(connection, semaphore, holders);
    Release();
    other = {};
    if (!holders.empty() && !holders.front().since.empty()) {
        const netware::SemaphoreHolderInfo& first = holders.front();
        other.workstation = win::ShownText(first.workstation) +
                            (first.thisWorkstation ? " (this one, process " : " (process ") +
                            std::to_string(first.process) + ")";
        other.since = first.since;
    }
    return Taking::HeldElsewhere;
}

int16_t ConfigLock::Take(const std::string& serverName, Prompter& prompter) {
    LockHolder other;
    uint16_t failMessage = 0;
    switch (TryTake(serverName, other, failMessage)) {
    case Taking::Taken:
        return 0;
    case Taking::Failed:
        prompter.Stop(failMessage);
        return -1;
    case Taking::HeldElsewhere:
        break;
    }
    if (other.since.empty())
        prompter.Stop(string_id::serverBeingConfigured);
    else
        prompter.StopWith(string_id::serverHeldBy, {other.workstation, other.since});
    return -1;
}

void ConfigLock::Release() {
    if (!held)
        return;
    Unregister(this);
    netware::CloseSemaphore(connection, semaphore);
    held = false;
}

bool ConfigLock::StillHeld() const {
    return held && netware::CheckSemaphoreHold(connection, semaphore) == netware::SUCCESSFUL;
}

bool ConfigLock::WithinLease() const {
    return held && netware::CheckSemaphoreLease(connection, semaphore) == netware::SUCCESSFUL;
}

bool ConfigLocksStillHeld() {
    return LocksStillHeld(true);
}

int16_t CheckConfigLocksHeld(Prompter& prompter) {
    if (LocksStillHeld(true))
        return 0;
    prompter.Stop(string_id::configLockLost);
    return -1;
}

std::optional<RecordedLockHolder> ReadConfigLockHolder(const std::string& serverName) {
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
    RecordedLockHolder holder;
    if (!holders.empty() && !holders.front().since.empty()) {
        const netware::SemaphoreHolderInfo& first = holders.front();
        holder = {true, first.workstation, first.process, first.thisWorkstation, first.since};
    }
    return holder;
}
