// Another process holding a server semaphore: runs tools/nwsem and stops it again.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace test_support {

class SemaphoreHolder {
public:
    // Starts nwsem on the server folder (or a workstation file naming the server) and waits until
    // it reports that it holds the semaphore, or has ended.
    // launcher, when given, runs nwsem (OtherMachine::Command: on another workstation); lease,
    // when above 0, is its --lease.
    SemaphoreHolder(const std::string& serverFolderOrNetCfg, const std::string& server,
                    const std::string& name, int value,
                    const std::vector<std::string>& launcher = {}, int lease = 0);
    // Stops the holder if it still runs.
    ~SemaphoreHolder();
    SemaphoreHolder(const SemaphoreHolder&) = delete;
    SemaphoreHolder& operator=(const SemaphoreHolder&) = delete;

    // True once nwsem printed "holding".
    bool Holding() const { return holding; }
    // Sends SIGTERM and waits: nwsem's exit status, or -1 when it did not end normally.
    int Stop();
    // Waits at most seconds for it to end by itself, reading what it says: its exit status, or -1
    // when it still runs or did not end normally.
    int Wait(int seconds);
    // Kills it with SIGKILL, so that it cannot close the semaphore, and waits for its end.
    void Kill();
    // The holder's process id (as this machine sees it).
    pid_t Process() const { return pid; }
    // What nwsem wrote to standard output and error: until it held the semaphore or ended, and
    // what Wait read.
    const std::string& Output() const { return output; }

    // The path of the built nwsem.
    static std::string Program();

private:
    // nwsem itself: the started process, or the innermost of the processes its launcher started.
    pid_t Target() const;
    void CloseOutput();

    pid_t pid = -1;
    bool launched = false;
    int outputEnd = -1;
    bool holding = false;
    int exitStatus = -1;
    std::string output;
};

} // namespace test_support
