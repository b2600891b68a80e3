// One Config per server at a time: a semaphore of this program's own on the server, held for the
// length of a run. The client drops a holder that no longer runs, so a killed program never
// leaves the server locked.
#pragma once

#include <cstdint>
#include <string>

class ConfigLock {
public:
    ConfigLock() = default;
    ConfigLock(const ConfigLock&) = delete;
    ConfigLock& operator=(const ConfigLock&) = delete;
    // Releases the lock if held.
    ~ConfigLock();

    // Takes the lock on the named server: 0 when this program is now its only holder; -1 when
    // another program holds it, or the server's semaphores cannot be reached (then nothing is
    // held either).
    int16_t Take(const std::string& serverName);
    void Release();

private:
    uint16_t connection = 0;
    uint32_t semaphore = 0;
    bool held = false;
};
