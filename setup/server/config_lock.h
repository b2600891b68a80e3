// One Config per server at a time: a semaphore of this program's own on the server, held for the
// length of a run. The client drops a holder that no longer holds (a program killed on this
// workstation at once, one elsewhere once its lease runs out), so a killed program never leaves
// the server locked; while the lock is held, the client renews it.
//
// A lock can be lost while held: a program stopped or suspended for longer than its lease finds,
// when it runs again, that its lease ran out and that another workstation may hold the server.
// While this program holds any lock, the file layer asks before every write, rename and removal
// whether each lock is still held, and changes nothing once one is lost.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Prompter;

// The other program that holds a lock, as the server knows it.
struct LockHolder {
    std::string workstation; // with "(this one, process N)" or "(process N)"
    std::string since;       // empty when the server keeps no record of it
};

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
    // Takes it without a word: Taken, HeldElsewhere (other names the holder) or Failed (a
    // failure of the server; failMessage is what Take would say).
    enum class Taking { Taken, HeldElsewhere, Failed };
    Taking TryTake(const std::string& serverName, LockHolder& other, uint16_t& failMessage);
    // Releases the lock. A lock that was lost is another program's now: nothing of it is
    // touched.
    void Release();
    // Whether this program still holds the lock (see above).
    bool StillHeld() const;
    // The same by this process's clock alone (the server not asked).
    bool WithinLease() const;

private:
    uint16_t connection = 0;
    uint32_t semaphore = 0;
    bool held = false;
};

// 0 while every configuration lock this program holds is still its own; -1, after message 1142
// (the lock was lost while this program was stopped; nothing more was written), once one is
// lost. For the steps of a commit that must not go on without the lock.
int16_t CheckConfigLocksHeld(Prompter& prompter);
// The same, without a word: false once a lock this program holds is lost.
bool ConfigLocksStillHeld();

// The holder of a server's configuration lock as the server records it.
struct RecordedLockHolder {
    bool known = false; // false: held, but the server keeps no record of who holds it
    std::string workstation;
    long long process = 0;
    bool thisWorkstation = false;
    std::string since; // in this workstation's local time
};

// Who holds the server's configuration lock, read without taking it or joining it: nothing when
// nobody does (or the server cannot be reached).
std::optional<RecordedLockHolder> ReadConfigLockHolder(const std::string& serverName);
