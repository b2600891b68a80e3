// The renewal thread of the client's semaphore holds.
#include "platform/netware/lease_renewer.h"

#include "platform/netware/semaphore_file.h"
#include "platform/netware/semaphore_holder.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace netware {
namespace {

// Keeps a counted set of semaphore holds and renews their holder lines from one background thread.
// The free functions at the end reach a single shared object: the first Add starts the thread,
// Remove lowers a count, and RenewAll runs from the thread or directly. The mutex guards the set
// and the stop flag but is not held during file work.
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
        ++holds[{folder, name}];
        if (!thread.joinable())
            thread = std::thread([this] { Run(); });
    }

    void Remove(const std::string& folder, const std::string& name) {
        std::lock_guard<std::mutex> guard(mutex);
        auto hold = holds.find({folder, name});
        if (hold != holds.end() && --hold->second == 0)
            holds.erase(hold);
    }

    int RenewAll() {
        std::map<std::pair<std::string, std::string>, int> now;
        {
            std::lock_guard<std::mutex> guard(mutex);
            now = holds;
        }
        int lost = 0;
        for (const auto& [hold, count] : now) {
            // One call renews all lines this process has for the semaphore, so the count is not
            // needed. Other failures, such as IoError, are not counted as lost.
            if (RenewServerSemaphore(hold.first, hold.second) == SemaphoreResult::NotFound)
                ++lost;
        }
        return lost;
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

    std::mutex mutex;
    std::condition_variable wake;
    std::map<std::pair<std::string, std::string>, int> holds;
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

} // namespace netware
