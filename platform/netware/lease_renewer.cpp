// The renewal thread of the client's semaphore holds.
#include "platform/netware/lease_renewer.h"

#include "platform/netware/semaphore_file.h"
#include "platform/netware/semaphore_holder.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace netware {
namespace {

// Seconds by a clock that no one sets and that runs on while the machine is suspended: a
// program stopped or suspended sees, when it runs again, how long it was away.
double AwakeClock() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class Renewer {
public:
    ~Renewer() {
        {
            std::lock_guard<std::mutex> guard(mutex);
            stopping = true;
        }
        wake.notify_all();
        // Run uses the mutex, the condition and the map until it returns, so it must end before
        // they are destroyed.
        if (thread.joinable())
            thread.join();
    }

    void Add(const std::string& folder, const std::string& name) {
        std::lock_guard<std::mutex> guard(mutex);
        Hold& hold = holds[{folder, name}];
        if (hold.count++ == 0)
            hold = {1, AwakeClock(), false};
        if (!thread.joinable())
            thread = std::thread([this] { Run(); });
    }

    void Remove(const std::string& folder, const std::string& name) {
        std::lock_guard<std::mutex> guard(mutex);
        auto hold = holds.find({folder, name});
        if (hold != holds.end() && --hold->second.count == 0)
            holds.erase(hold);
    }

    int RenewAll() {
        std::map<Key, Hold> now;
        {
            std::lock_guard<std::mutex> guard(mutex);
            now = holds;
        }
        int lost = 0;
        for (const auto& [key, hold] : now) {
            const double started = AwakeClock();
            // A hold whose lease ran out is lost for good, even if no one has dropped its line
            // yet: another workstation may be about to, and this one cannot know.
            bool gone = hold.lost || started - hold.renewed > static_cast<double>(SemaphoreLease());
            if (!gone)
                gone = RenewServerSemaphore(key.first, key.second) == SemaphoreResult::NotFound;
            std::lock_guard<std::mutex> guard(mutex);
            auto held = holds.find(key);
            if (held != holds.end()) {
                held->second.lost = held->second.lost || gone;
                if (!gone)
                    held->second.renewed = started;
            }
            lost += gone ? 1 : 0;
        }
        return lost;
    }

    bool WithinLease(const std::string& folder, const std::string& name) {
        std::lock_guard<std::mutex> guard(mutex);
        auto held = holds.find({folder, name});
        if (held == holds.end() || held->second.lost ||
            AwakeClock() - held->second.renewed > static_cast<double>(SemaphoreLease()))
            return Lose(folder, name);
        return true;
    }

    bool StillHeld(const std::string& folder, const std::string& name) {
        if (!WithinLease(folder, name))
            return false;
        if (FindOwnHolderLine(folder, name) != SemaphoreResult::Done) {
            std::lock_guard<std::mutex> guard(mutex);
            return Lose(folder, name);
        }
        return true;
    }

private:
    // Sleeps a third of the lease, renews, and again, until the process ends; an idle thread
    // costs nothing between holds.
    void Run() {
        std::unique_lock<std::mutex> guard(mutex);
        while (!stopping) {
            // Read anew each round, so a changed lease counts from the next sleep; 60 seconds give
            // 60 * 1000 / 3 = 20000 ms.
            const auto interval = std::chrono::milliseconds(SemaphoreLease() * 1000 / 3);
            if (wake.wait_for(guard, interval, [this] { return stopping; }))
                break;
            if (holds.empty())
                continue;
            // RenewAll locks this same non-recursive mutex and would deadlock if it were still
            // held.
            guard.unlock();
            RenewAll();
            guard.lock();
        }
    }

    using Key = std::pair<std::string, std::string>;
    struct Hold {
        int count = 0;
        double renewed = 0; // by AwakeClock: when its last renewal (or the open) began
        bool lost = false;
    };

    // Under the mutex.
    bool Lose(const std::string& folder, const std::string& name) {
        auto held = holds.find({folder, name});
        if (held != holds.end())
            held->second.lost = true;
        return false;
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::map<Key, Hold> holds;
    std::thread thread;
    bool stopping = false;
};

Renewer& TheRenewer() {
    static Renewer renewer;
    return renewer;
}

} // namespace

void RenewWhileHeld(const std::string& serverFolder, const std::string& name) {
    TheRenewer().Add(serverFolder, name);
}

void StopRenewing(const std::string& serverFolder, const std::string& name) {
    TheRenewer().Remove(serverFolder, name);
}

int RenewHoldsNow() {
    return TheRenewer().RenewAll();
}

bool HoldStillValid(const std::string& serverFolder, const std::string& name) {
    return TheRenewer().StillHeld(serverFolder, name);
}

bool HoldWithinLease(const std::string& serverFolder, const std::string& name) {
    return TheRenewer().WithinLease(serverFolder, name);
}

} // namespace netware
