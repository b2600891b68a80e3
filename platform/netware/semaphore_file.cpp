// Server semaphores kept in a locked state file.
#include "platform/netware/semaphore_file.h"

#include "platform/netware/network_path.h"
#include "platform/win/kernel/blanks.h"
#include "platform/win/kernel/host_files.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace netware {
namespace {

// Keeps a server's semaphores in one text file that several processes share. Each operation passes
// an edit to WithSemaphores, which locks the folder, reads and parses the file, drops the holders
// that are gone, runs the edit and writes the result back if the edit changed something. The
// records live only for that one call, so no state is kept between operations. A record never has
// more holder lines than its open count; the parser refuses a file that breaks this, and the edits
// preserve it.
template <typename Number> std::optional<Number> ParseNumber(std::string_view text) {
    text = win::TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Parsed in a wide type and then checked against Number, so 70000 for a uint16_t is refused,
    // not cut down to 4464.
    long long number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        number < std::numeric_limits<Number>::min() || number > std::numeric_limits<Number>::max())
        return std::nullopt;
    return static_cast<Number>(number);
}

// Holds the exclusive (or shared) lock on a server folder for its lifetime.
class FolderLock {
public:
    FolderLock(const std::string& folder, int operation) {
        // The folder is locked, not the file, because ReplaceWhole's rename puts a new file under
        // the name and a lock on the old one would no longer keep others out. Each FolderLock
        // opens the folder itself, so two threads of one process exclude each other as well.
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        while (::flock(fd, operation) != 0) {
            // A signal may interrupt the wait for the lock; only other errors give up.
            if (errno != EINTR) {
                ::close(fd);
                fd = -1;
                return;
            }
        }
    }
    ~FolderLock() {
        if (fd >= 0)
            ::close(fd); // closing the last descriptor releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};

// The whole file, or the empty text when there is none; nothing when it cannot be read. A pipe,
// a device or a link in its place is refused at once, never waited on while the lock is held.
std::optional<std::string> ReadWhole(const std::string& path) {
    // A missing file is the normal state of a server without semaphores, so it reads as empty text
    // and parses to no records.
    win::HostRead read = win::ReadOutsideFile(path, win::kTextFileLimit, win::Links::Refuse);
    if (read.failure == win::HostReadFailure::Missing)
        return std::string();
    return read.content;
}

bool IsReadOnlyError(int error) {
    return error == EROFS || error == EACCES || error == EPERM;
}

// Writes a temporary file beside the target and renames it into place, so a reader never sees
// half a file. Not synced: the file stands in for the server's memory, which a restart clears,
// and every holder it names is gone after a crash of this machine.
SemaphoreResult ReplaceWhole(const std::string& folder, const std::string& path,
                             const std::string& text) {
    // In the same folder, so that the rename stays within one file system; mkstemp fills in the
    // X's.
    std::string temporary = folder + "/" + kSemaphoreFileName + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return IsReadOnlyError(errno) ? SemaphoreResult::ReadOnly : SemaphoreResult::IoError;
    // mkstemp creates the file for its owner alone; other users' processes must be able to read it
    // too.
    bool ok = ::fchmod(fd, 0644) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        // write may take only part of the text, so the loop goes on from done; a count of 0 is a
        // failure, or the loop would never end.
        ok = count > 0;
        done += ok ? static_cast<size_t>(count) : 0;
    }
    // close comes first in the expression so that it runs after a failed write too.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    // Kept now, since unlink may overwrite errno.
    const int error = errno;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok                       ? SemaphoreResult::Done
           : IsReadOnlyError(error) ? SemaphoreResult::ReadOnly
                                    : SemaphoreResult::IoError;
}

// A writer killed between its temporary and the rename leaves the temporary behind. Every writer
// makes its temporary under the folder's exclusive lock, so one found under that lock is left.
void RemoveLeftTemporaries(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    const std::string prefix = std::string(kSemaphoreFileName) + ".";
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix)
            left.emplace_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : left)
        ::unlink((folder + "/" + name).c_str());
}

// The pointer goes into the vector, so it holds only until a record is added or erased.
SemaphoreRecord* Find(std::vector<SemaphoreRecord>& records, std::string_view name) {
    for (SemaphoreRecord& record : records) {
        if (EqualNoCase(record.name, name))
            return &record;
    }
    return nullptr;
}

// A holder that no longer holds no longer counts; a semaphore without holders goes. A renewal
// ahead of this clock is brought back to now. True when anything changed.
bool TidyHolders(std::vector<SemaphoreRecord>& records) {
    const long long now = SecondsNow();
    bool changed = false;
    for (SemaphoreRecord& record : records) {
        for (size_t i = record.holders.size(); i-- > 0;) {
            if (HolderGone(record.holders[i], now)) {
                record.holders.erase(record.holders.begin() + static_cast<ptrdiff_t>(i));
                --record.openCount;
                changed = true;
            } else {
                changed = ClampRenewal(record.holders[i], now) || changed;
            }
        }
    }
    std::erase_if(records, [](const SemaphoreRecord& record) { return record.openCount == 0; });
    return changed;
}

enum class Change { ReadOnly, Write };

SemaphoreResult WriteBack(const std::string& folder, const std::string& path,
                          const std::vector<SemaphoreRecord>& records) {
    if (records.empty()) {
        if (::unlink(path.c_str()) == 0 || errno == ENOENT)
            return SemaphoreResult::Done;
        return IsReadOnlyError(errno) ? SemaphoreResult::ReadOnly : SemaphoreResult::IoError;
    }
    return ReplaceWhole(folder, path, FormatSemaphoreFile(records));
}

// Runs edit on the semaphores of a folder under its lock, and writes them back when edit asks.
// A reader that finds holders gone or a renewal ahead writes the tidied file back too (under the
// exclusive lock, as best it can: a read-only server stays as it is), so that a lease runs from
// when the first reader saw it, whoever reads.
template <typename Edit>
SemaphoreResult WithSemaphores(const std::string& folder, std::string_view name, Change change,
                               Edit edit) {
    if (!IsValidSemaphoreName(name))
        return SemaphoreResult::BadName;
    for (bool exclusive = change == Change::Write;; exclusive = true) {
        FolderLock lock(folder, exclusive ? LOCK_EX : LOCK_SH);
        if (!lock.Held())
            return SemaphoreResult::IoError;
        std::string path = folder + "/" + kSemaphoreFileName;
        std::optional<std::string> text = ReadWhole(path);
        if (!text)
            return SemaphoreResult::IoError;
        std::optional<std::vector<SemaphoreRecord>> records = ParseSemaphoreFile(*text);
        if (!records)
            return SemaphoreResult::Damaged;
        if (exclusive)
            RemoveLeftTemporaries(folder);
        const bool tidied = TidyHolders(*records);
        if (tidied && !exclusive)
            continue; // again under the exclusive lock, to write the tidied file
        SemaphoreResult result = edit(*records);
        if (change == Change::ReadOnly) {
            if (tidied)
                WriteBack(folder, path, *records);
            return result;
        }
        if (result != SemaphoreResult::Done)
            return tidied ? (WriteBack(folder, path, *records), result) : result;
        return WriteBack(folder, path, *records);
    }
}

} // namespace

std::optional<std::vector<SemaphoreRecord>> ParseSemaphoreFile(std::string_view text) {
    struct Section {
        SemaphoreRecord record;
        bool hasValue = false;
        bool hasCount = false;
    };
    std::vector<Section> sections;
    bool inDuplicate = false;
    while (!text.empty()) {
        // Either character ends a line, so CR LF yields an extra empty line, which is skipped.
        size_t end = text.find_first_of("\r\n");
        std::string_view line = win::TrimBlanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // For "[K50State]" the ']' is at 9, which gives the 8 characters from 1. Without a ']'
            // the count is huge and substr takes the rest of the line.
            std::string_view name = win::TrimBlanks(line.substr(1, line.find(']') - 1));
            inDuplicate = false;
            for (const Section& section : sections)
                inDuplicate = inDuplicate || EqualNoCase(section.record.name, name);
            if (!inDuplicate)
                sections.push_back({{std::string(name), 0, 0, {}}});
            continue;
        }
        size_t equals = line.find('=');
        // Lines before the first section have no record to go to.
        if (equals == std::string_view::npos || sections.empty())
            continue;
        std::string_view key = win::TrimBlanks(line.substr(0, equals));
        std::string_view value = line.substr(equals + 1);
        // In a duplicate section this is still the last section that was accepted, perhaps one of
        // another name. Hence the inDuplicate tests below: the numbers are checked, but nothing is
        // stored.
        Section& section = sections.back();
        if (EqualNoCase(key, "Value")) {
            std::optional<int16_t> number = ParseNumber<int16_t>(value);
            if (!number)
                return std::nullopt;
            // The first Value in a section wins, as does the first OpenCount.
            if (!inDuplicate && !section.hasValue)
                section.record.value = *number;
            section.hasValue = section.hasValue || !inDuplicate;
        } else if (EqualNoCase(key, "Holder")) {
            std::optional<SemaphoreHolder> holder = ParseHolderLine(value);
            if (!holder)
                return std::nullopt;
            if (!inDuplicate)
                section.record.holders.push_back(std::move(*holder));
        } else if (EqualNoCase(key, "OpenCount")) {
            std::optional<uint16_t> number = ParseNumber<uint16_t>(value);
            if (!number)
                return std::nullopt;
            if (!inDuplicate && !section.hasCount)
                section.record.openCount = *number;
            section.hasCount = section.hasCount || !inDuplicate;
        }
    }
    std::vector<SemaphoreRecord> records;
    // Checked only after the whole text is read, as OpenCount may follow the Holder lines. A
    // section without OpenCount counts 0, so it is left out, or refused if it has holders.
    for (Section& section : sections) {
        // More holder lines than holders: the count is what is wrong.
        if (section.record.holders.size() > section.record.openCount)
            return std::nullopt;
        if (section.record.openCount > 0)
            records.push_back(std::move(section.record));
    }
    return records;
}

// Writes only what a record holds: comment lines and unknown keys that the parser skipped do not
// survive a rewrite.
std::string FormatSemaphoreFile(const std::vector<SemaphoreRecord>& records) {
    std::string text;
    for (const SemaphoreRecord& record : records) {
        if (record.openCount == 0)
            continue;
        text += "[" + record.name + "]\r\n";
        text += "Value=" + std::to_string(record.value) + "\r\n";
        text += "OpenCount=" + std::to_string(record.openCount) + "\r\n";
        for (const SemaphoreHolder& holder : record.holders)
            text += "Holder=" + FormatHolderLine(holder) + "\r\n";
    }
    return text;
}

// Keeps to names that come back unchanged from the parser: a ']' would end the section name early,
// a line break would split it, and blanks at the ends are trimmed.
bool IsValidSemaphoreName(std::string_view name) {
    if (name.empty() || name.size() > 127 || win::IsBlank(name.front()) ||
        win::IsBlank(name.back()))
        return false;
    for (char c : name) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < ' ' || byte == 0x7F || c == ']')
            return false;
    }
    return true;
}

SemaphoreResult OpenServerSemaphore(const std::string& serverFolder, std::string_view name,
                                    int16_t initialValue, SemaphoreRecord& state) {
    return WithSemaphores(serverFolder, name, Change::Write, [&](auto& records) {
        SemaphoreRecord* record = Find(records, name);
        if (!record) {
            records.push_back({std::string(name), initialValue, 0, {}});
            // Taken after push_back, which may move the records.
            record = &records.back();
        }
        // One more would wrap 65535 to 0, which means no semaphore. Full is not Done, so nothing
        // is written.
        if (record->openCount == std::numeric_limits<uint16_t>::max())
            return SemaphoreResult::Full;
        ++record->openCount;
        // Each open adds a line, so a process that opens twice has two lines and must close twice.
        record->holders.push_back(ThisHolder());
        // Set before the file is written, so state counts only when the whole call answers Done.
        state = *record;
        return SemaphoreResult::Done;
    });
}

SemaphoreResult ExamineServerSemaphore(const std::string& serverFolder, std::string_view name,
                                       SemaphoreRecord& state) {
    return WithSemaphores(serverFolder, name, Change::ReadOnly, [&](auto& records) {
        SemaphoreRecord* record = Find(records, name);
        if (!record)
            return SemaphoreResult::NotFound;
        // The open count here already leaves out holders that are gone, though the file may still
        // list them.
        state = *record;
        return SemaphoreResult::Done;
    });
}

SemaphoreResult CloseServerSemaphore(const std::string& serverFolder, std::string_view name) {
    return WithSemaphores(serverFolder, name, Change::Write, [&](auto& records) {
        SemaphoreRecord* record = Find(records, name);
        if (!record)
            return SemaphoreResult::NotFound;
        const SemaphoreHolder self = ThisHolder();
        auto mine =
            std::find_if(record->holders.begin(), record->holders.end(),
                         [&](const SemaphoreHolder& holder) { return SameHolder(holder, self); });
        // Without a line of its own, the process closes one of the holds the file counts without
        // a line (written by hand, or kept by the server). With none of those, its line is gone
        // because its hold was lost (dropped by others once its lease ran out): every line left
        // is someone else's, and nothing changes.
        if (mine != record->holders.end())
            record->holders.erase(mine);
        else if (record->holders.size() == record->openCount)
            return SemaphoreResult::NotFound;
        if (--record->openCount == 0)
            records.erase(records.begin() + (record - records.data()));
        return SemaphoreResult::Done;
    });
}

SemaphoreResult RenewServerSemaphore(const std::string& serverFolder, std::string_view name) {
    return WithSemaphores(serverFolder, name, Change::Write, [&](auto& records) {
        SemaphoreRecord* record = Find(records, name);
        if (!record)
            return SemaphoreResult::NotFound;
        const SemaphoreHolder self = ThisHolder();
        bool found = false;
        // Goes on past the first match, as a process that opened the semaphore twice has two lines
        // to renew; since keeps the time of the open.
        for (SemaphoreHolder& holder : record->holders) {
            if (SameHolder(holder, self)) {
                holder.renewed = self.renewed;
                holder.lease = self.lease;
                found = true;
            }
        }
        // A lost line is not put back, and NotFound leaves the file unwritten.
        return found ? SemaphoreResult::Done : SemaphoreResult::NotFound;
    });
}

SemaphoreResult FindOwnHolderLine(const std::string& serverFolder, std::string_view name) {
    return WithSemaphores(serverFolder, name, Change::ReadOnly, [&](auto& records) {
        SemaphoreRecord* record = Find(records, name);
        if (!record)
            return SemaphoreResult::NotFound;
        const SemaphoreHolder self = ThisHolder();
        for (const SemaphoreHolder& holder : record->holders)
            if (SameHolder(holder, self))
                return SemaphoreResult::Done;
        return SemaphoreResult::NotFound;
    });
}

} // namespace netware
