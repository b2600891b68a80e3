// Semaphore holders: who this process is, and whether a holder still holds.
#include "platform/netware/semaphore_holder.h"

#include "platform/win/kernel/blanks.h"
#include "platform/win/kernel/host_files.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <ctime>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace netware {
namespace {

std::atomic<long long> lease{kDefaultLeaseSeconds};

template <typename Number> std::optional<Number> ParseNumber(std::string_view text) {
    Number number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
    return win::ReadHostFile(path, win::kTextFileLimit);
}

// The start time of a running process, from the system's process table; nothing when the
// process does not run.
std::optional<unsigned long long> StartTimeOf(long long process) {
    std::optional<std::string> stat = ReadSmallFile("/proc/" + std::to_string(process) + "/stat");
    if (!stat || stat->empty())
        return std::nullopt;
    // After the command name in parentheses, which may hold anything: field 22 is the start.
    size_t close = stat->rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::string_view rest = std::string_view(*stat).substr(close + 1);
    for (int field = 3; field < 22; ++field) {
        rest = win::TrimBlanks(rest);
        size_t blank = rest.find(' ');
        if (blank == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(blank);
    }
    rest = win::TrimBlanks(rest);
    return ParseNumber<unsigned long long>(rest.substr(0, rest.find(' ')));
}

// A word a holder line can carry: no blank, no control character, no '='. Anything else
// becomes '?', so that an odd host name never breaks the line.
std::string Word(std::string_view text, size_t limit) {
    std::string word;
    for (char c : text.substr(0, limit)) {
        const unsigned char byte = static_cast<unsigned char>(c);
        word += byte <= ' ' || byte == 0x7F || c == '=' ? '?' : c;
    }
    return word;
}

std::string HostName() {
    utsname names{};
    if (::uname(&names) != 0 || names.nodename[0] == '\0')
        return "?";
    return Word(names.nodename, 64);
}

// The machine id systemd and D-Bus keep; a container or a second workstation has its own.
std::string MachineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::optional<std::string> text = ReadSmallFile(path);
        // One line of hex digits; its line break is no part of it.
        std::string_view id = text ? std::string_view(*text) : std::string_view();
        id = win::TrimBlanks(id.substr(0, id.find_first_of("\r\n")));
        if (!id.empty())
            return Word(id, 64);
    }
    return "";
}

unsigned long long NamespaceOf(const char* path) {
    struct stat status {};
    return ::stat(path, &status) == 0 ? status.st_ino : 0;
}

// This machine, found once. Never destroyed: the client's renewal thread may still ask while the
// process ends.
const SemaphoreHolder& ThisMachine() {
    static const SemaphoreHolder& self = *[] {
        auto* identity = new SemaphoreHolder;
        identity->host = HostName();
        identity->machine = MachineId();
        identity->pidNamespace = NamespaceOf("/proc/self/ns/pid");
        identity->timeNamespace = NamespaceOf("/proc/self/ns/time");
        return identity;
    }();
    return self;
}

bool OnThisMachine(const SemaphoreHolder& holder) {
    const SemaphoreHolder& self = ThisMachine();
    // The host name alone is not enough: two containers on one host may share it.
    return holder.host.empty() ||
           (holder.host == self.host && holder.machine == self.machine &&
            holder.pidNamespace == self.pidNamespace &&
            (holder.timeNamespace == 0 || holder.timeNamespace == self.timeNamespace));
}

// This process's id and start time, read again only in a child that a fork made.
struct ThisProcess {
    long long process = 0;
    unsigned long long startTime = 0;
};

ThisProcess FindThisProcess() {
    static std::mutex guard;
    static ThisProcess known;
    const long long process = ::getpid();
    std::lock_guard<std::mutex> lock(guard);
    if (known.process != process)
        known = {process, StartTimeOf(process).value_or(0)};
    return known;
}

} // namespace

void SetSemaphoreLease(long long seconds) {
    lease = seconds < 1 ? 1 : seconds;
}

long long SemaphoreLease() {
    return lease;
}

long long SecondsNow() {
    return static_cast<long long>(std::time(nullptr));
}

SemaphoreHolder ThisHolder() {
    const ThisProcess self = FindThisProcess();
    const SemaphoreHolder& machine = ThisMachine();
    SemaphoreHolder holder;
    holder.process = self.process;
    holder.startTime = self.startTime;
    holder.host = machine.host;
    holder.machine = machine.machine;
    holder.pidNamespace = machine.pidNamespace;
    holder.timeNamespace = machine.timeNamespace;
    holder.since = SecondsNow();
    holder.renewed = holder.since;
    holder.lease = lease;
    return holder;
}

bool SameHolder(const SemaphoreHolder& a, const SemaphoreHolder& b) {
    return a.process == b.process && a.startTime == b.startTime && a.host == b.host &&
           a.machine == b.machine && a.pidNamespace == b.pidNamespace &&
           a.timeNamespace == b.timeNamespace;
}

bool ClampRenewal(SemaphoreHolder& holder, long long now) {
    if (holder.host.empty() || holder.renewed <= now)
        return false;
    holder.renewed = now;
    return true;
}

bool HolderGone(const SemaphoreHolder& holder, long long now) {
    if (OnThisMachine(holder)) {
        // This process holds while it asks.
        const ThisProcess self = FindThisProcess();
        if (holder.process == self.process && self.startTime != 0 &&
            holder.startTime == self.startTime)
            return false;
        std::optional<unsigned long long> start = StartTimeOf(holder.process);
        return !start || *start != holder.startTime;
    }
    // No lease longer than a day, whatever a line says: a holder gone must not hold for ever.
    const long long promised =
        std::min(holder.lease > 0 ? holder.lease : SemaphoreLease(), kLongestLeaseSeconds);
    return now - std::min(holder.renewed, now) > promised;
}

std::optional<SemaphoreHolder> ParseHolderLine(std::string_view value) {
    std::vector<std::string_view> words;
    for (value = win::TrimBlanks(value); !value.empty(); value = win::TrimBlanks(value)) {
        size_t blank = value.find_first_of(" \t");
        words.push_back(value.substr(0, blank));
        value = blank == std::string_view::npos ? std::string_view() : value.substr(blank);
    }
    if (words.size() < 2)
        return std::nullopt;
    SemaphoreHolder holder;
    std::optional<long long> process = ParseNumber<long long>(words[0]);
    std::optional<long long> start = ParseNumber<long long>(words[1]);
    if (!process || !start || *process <= 0 || *start < 0)
        return std::nullopt;
    holder.process = *process;
    holder.startTime = static_cast<unsigned long long>(*start);
    for (size_t i = 2; i < words.size(); ++i) {
        size_t equals = words[i].find('=');
        if (equals == std::string_view::npos || equals == 0)
            return std::nullopt;
        std::string_view key = words[i].substr(0, equals);
        std::string_view text = words[i].substr(equals + 1);
        if (key == "host" || key == "machine") {
            if (text.empty())
                return std::nullopt;
            (key == "host" ? holder.host : holder.machine) = std::string(text);
        } else if (key == "pidns" || key == "timens") {
            std::optional<unsigned long long> number = ParseNumber<unsigned long long>(text);
            if (!number)
                return std::nullopt;
            (key == "pidns" ? holder.pidNamespace : holder.timeNamespace) = *number;
        } else if (key == "since" || key == "renewed" || key == "lease") {
            std::optional<long long> number = ParseNumber<long long>(text);
            if (!number || *number < 0)
                return std::nullopt;
            (key == "since"     ? holder.since
             : key == "renewed" ? holder.renewed
                                : holder.lease) = *number;
        }
    }
    return holder;
}

std::string FormatHolderLine(const SemaphoreHolder& holder) {
    std::string line = std::to_string(holder.process) + " " + std::to_string(holder.startTime);
    if (holder.host.empty())
        return line;
    line += " host=" + holder.host;
    if (!holder.machine.empty())
        line += " machine=" + holder.machine;
    line += " pidns=" + std::to_string(holder.pidNamespace);
    if (holder.timeNamespace != 0)
        line += " timens=" + std::to_string(holder.timeNamespace);
    line += " since=" + std::to_string(holder.since) +
            " renewed=" + std::to_string(holder.renewed) + " lease=" + std::to_string(holder.lease);
    return line;
}

} // namespace netware
