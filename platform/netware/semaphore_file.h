// The semaphores of a server: the file ".semaphores" in the server's folder, one section per
// semaphore with its value and open count (the number of holders):
//
//     [K50State]
//     Value=2
//     OpenCount=1
//     Holder=4242 981234
//
// A holder line names a holding process of the workstation by its process id and start time; a
// holder that no longer runs (killed, crashed) no longer counts, as a network drops the
// semaphores of a station that is gone: it is dropped whenever the file is read. The open count
// is the number of holders, those without a holder line (written by hand, or by a program on
// another station) included.
//
// Every change is a read-modify-write under an exclusive lock on the server folder (flock), so
// that separate processes on the workstation agree; the new text replaces the file atomically,
// and the file goes when its last semaphore does. A damaged file (a value that is not a number
// in range) is never rewritten: the operations fail on it until someone mends it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace netware {

inline constexpr const char* kSemaphoreFileName = ".semaphores";

struct SemaphoreHolder {
    long long process = 0;
    unsigned long long startTime = 0; // in the system's clock ticks since boot
    bool operator==(const SemaphoreHolder&) const = default;
};

struct SemaphoreRecord {
    std::string name;
    int16_t value = 0;
    uint16_t openCount = 0;
    std::vector<SemaphoreHolder> holders; // the known ones among the open count
};

// This process as a holder; whether a holder still runs.
SemaphoreHolder ThisHolder();
bool HolderRuns(const SemaphoreHolder& holder);

// The text of a semaphore file and back. Names are compared without regard to case, as in any
// profile file; the first of two sections of the same name wins, and a section whose open count
// is 0 holds no semaphore. Nothing when a Value or OpenCount is not a number in range.
std::optional<std::vector<SemaphoreRecord>> ParseSemaphoreFile(std::string_view text);
std::string FormatSemaphoreFile(const std::vector<SemaphoreRecord>& records);

// A name a semaphore file can hold: 1 to 127 characters, no control character, no ']', no blank
// at either end.
bool IsValidSemaphoreName(std::string_view name);

enum class SemaphoreResult { Done, NotFound, BadName, Damaged, Full, IoError };

// Opens the semaphore of that name in the server folder for this process: creates it with
// initialValue and open count 1, or raises the open count of the existing one (its value
// stays). The state after the open goes to state.
SemaphoreResult OpenServerSemaphore(const std::string& serverFolder, std::string_view name,
                                    int16_t initialValue, SemaphoreRecord& state);
// Reads a semaphore's value and open count.
SemaphoreResult ExamineServerSemaphore(const std::string& serverFolder, std::string_view name,
                                       SemaphoreRecord& state);
// Lowers the open count, dropping this process's holder line; at 0 the semaphore is removed.
SemaphoreResult CloseServerSemaphore(const std::string& serverFolder, std::string_view name);

} // namespace netware
