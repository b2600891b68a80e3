// The semaphores of a server: the file ".semaphores" in the server's folder, one section per
// semaphore with its value and open count (the number of holders):
//
//     [K50State]
//     Value=2
//     OpenCount=1
//     Holder=4242 981234 host=ws2 machine=5c1e...e0 pidns=4026531836 since=... renewed=... lease=60
//
// A holder line names a holding process (semaphore_holder.h): one of this workstation is
// judged by the process table, one elsewhere by its lease, which it renews while it holds. A
// holder that no longer holds (killed, crashed, its workstation gone) no longer counts: it is
// dropped whenever the file is read. The open count is the number of holders, those without a
// holder line (written by hand, or kept by the server itself) included; those stay as they are.
//
// Every change is a read-modify-write under an exclusive lock on the server folder (flock), so
// that separate processes, and workstations that share the folder, agree; the new text replaces
// the file atomically, and the file goes when its last semaphore does. A damaged file (a value
// that is not a number in range) is never rewritten: the operations fail on it until someone
// mends it.
#pragma once

#include "platform/netware/semaphore_holder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace netware {

inline constexpr const char* kSemaphoreFileName = ".semaphores";

struct SemaphoreRecord {
    std::string name;
    int16_t value = 0;
    uint16_t openCount = 0;
    std::vector<SemaphoreHolder> holders; // the known ones among the open count
};

// The text of a semaphore file and back. Names are compared without regard to case, as in any
// profile file; the first of two sections of the same name wins, and a section whose open count
// is 0 holds no semaphore. Nothing when a Value or OpenCount is not a number in range.
std::optional<std::vector<SemaphoreRecord>> ParseSemaphoreFile(std::string_view text);
std::string FormatSemaphoreFile(const std::vector<SemaphoreRecord>& records);

// A name a semaphore file can hold: 1 to 127 characters, no control character, no ']', no blank
// at either end.
bool IsValidSemaphoreName(std::string_view name);

// ReadOnly: the server folder cannot be written (a read-only folder or mount, no permission).
enum class SemaphoreResult { Done, NotFound, BadName, Damaged, Full, ReadOnly, IoError };

// Opens the semaphore of that name in the server folder for this process: creates it with
// initialValue and open count 1, or raises the open count of the existing one (its value
// stays). The state after the open goes to state.
SemaphoreResult OpenServerSemaphore(const std::string& serverFolder, std::string_view name,
                                    int16_t initialValue, SemaphoreRecord& state);
// Reads a semaphore's value and open count.
SemaphoreResult ExamineServerSemaphore(const std::string& serverFolder, std::string_view name,
                                       SemaphoreRecord& state);
// Lowers the open count, dropping this process's holder line; at 0 the semaphore is removed.
// Without a line of its own, one of the holds counted without a line is closed; with none of
// those either, NotFound and nothing changes: the hold was lost, and the lines left are other
// holders'.
SemaphoreResult CloseServerSemaphore(const std::string& serverFolder, std::string_view name);
// Renews this process's holder line of the semaphore (its renewal time becomes now). NotFound
// when the line is gone: the hold was lost, dropped by others once its lease ran out.
SemaphoreResult RenewServerSemaphore(const std::string& serverFolder, std::string_view name);
// Done when this process's holder line of the semaphore is there; NotFound when it is gone.
SemaphoreResult FindOwnHolderLine(const std::string& serverFolder, std::string_view name);

} // namespace netware
