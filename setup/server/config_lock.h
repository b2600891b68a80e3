// One Config per server at a time: a semaphore of this program's own on the server, held for the
// length of a run. The client drops a holder that no longer holds (a program killed on this
// workstation at once, one elsewhere once its lease runs out), so a killed program never leaves
// the server locked; while the lock is held, the client renews it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Prompter;

class ConfigLock {
public:
    ConfigLock() = default;
    ConfigLock(const ConfigLock&) = delete;
    ConfigLock& operator=(const ConfigLock&) = delete;
    // Releases the lock if held.
    ~ConfigLock();

    // Takes the lock on the named server: 0 when this program is now its only holder. -1, with
    // nothing held, after its own stop message: another program holds it (1100 naming the
    // workstation and since when, or 1059 when the server keeps no record of the holder), the
    // workstation has no connection to the server (1103), the server's semaphore file is
    // damaged (1101), its folder cannot be written (1102), or its semaphores cannot be reached
    // (1104).
    int16_t Take(const std::string& serverName, Prompter& prompter);
    void Release();

private:
    uint16_t connection = 0;
    uint32_t semaphore = 0;
    bool held = false;
};

// The holder of a server's configuration lock as the server records it.
struct LockHolder {
    bool known = false; // false: held, but the server keeps no record of who holds it
    std::string workstation;
    long long process = 0;
    bool thisWorkstation = false;
    std::string since; // in this workstation's local time
};

// Who holds the server's configuration lock, read without taking it or joining it: nothing when
// nobody does (or the server cannot be reached).
std::optional<LockHolder> ReadConfigLockHolder(const std::string& serverName);
