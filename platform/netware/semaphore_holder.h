// Who holds a server semaphore: one holder line of the semaphore file.
//
//     Holder=4242 981234 host=ws2 machine=5c1e...e0 pidns=4026531836 timens=4026531834
//            since=1766680000 renewed=1766680040 lease=60           (one line in the file)
//
// The process id and its start time (in clock ticks since the machine's boot) come first; then
// the machine (host name and machine id), the pid and time namespaces the process belongs to,
// and three times in seconds since 1970 (UTC): when it took the semaphore, when it last renewed
// its line, and the lease it promised, in seconds. A holder of this machine, pid namespace and
// time namespace is judged by the process table: it holds while that process runs (a time
// namespace shifts the start times the table shows, so one of another is judged by its lease).
// Any other holder (another workstation, a container) is judged by its lease: it renews its line
// at a third of the lease while it holds, and counts as gone once its last renewal is older than
// the lease. A renewal later than the reader's now counts as now: a clock ahead buys no time. A
// line of the two numbers alone is a holder of this machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace netware {

struct SemaphoreHolder {
    long long process = 0;
    unsigned long long startTime = 0; // in the system's clock ticks since boot
    std::string host;                 // empty: this machine, judged by its process table
    std::string machine;
    unsigned long long pidNamespace = 0;
    long long since = 0;                  // seconds since 1970
    long long renewed = 0;                // seconds since 1970
    long long lease = 0;                  // seconds; 0: the reader's own lease
    unsigned long long timeNamespace = 0; // 0: not recorded (a line of an older client)
    bool operator==(const SemaphoreHolder&) const = default;
};

inline constexpr long long kDefaultLeaseSeconds = 60;
inline constexpr long long kLongestLeaseSeconds = 86400;

// The lease this process promises as a holder, and takes for a holder elsewhere that names none:
// the workstation file's SemaphoreLease, kDefaultLeaseSeconds until it is set. At least 1.
void SetSemaphoreLease(long long seconds);
long long SemaphoreLease();

// This process as a holder, renewed now.
SemaphoreHolder ThisHolder();
// The same process on the same machine, whatever its times.
bool SameHolder(const SemaphoreHolder& a, const SemaphoreHolder& b);
// Whether the holder no longer holds at the time now (seconds since 1970): a process of this
// machine and pid namespace that no longer runs, or a holder elsewhere whose lease has run out
// (a lease counts for kLongestLeaseSeconds at most, and a renewal after now counts as now).
bool HolderGone(const SemaphoreHolder& holder, long long now);
// Brings a renewal time later than now back to now, so that the lease runs from when it was
// first seen; true when it changed.
bool ClampRenewal(SemaphoreHolder& holder, long long now);
// Seconds since 1970, by this machine's clock.
long long SecondsNow();

// The value of a Holder line and back. Nothing when the process id or start time is not a
// number in range, or a field is malformed; fields of unknown names are passed over.
std::optional<SemaphoreHolder> ParseHolderLine(std::string_view value);
std::string FormatHolderLine(const SemaphoreHolder& holder);

} // namespace netware
