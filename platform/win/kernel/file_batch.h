// Several files of a server replaced together, with as few syncs as durability allows: every new
// file is written to its temporary first, the temporaries synced together (so that the file
// system can group the writes), then put in place in the caller's order, and each folder synced
// once after its files. Paths are the program's forms (see drives.h); a link at a path is
// replaced, never written through, and the old file's permissions are kept. Each entry's folder
// is opened once when it is queued, with no link on the way, and the entry is put in place or
// removed in that folder: a folder swapped for a link later changes nothing outside.
//
//     FileBatch batch;
//     int backup = batch.Replace("SALES/SYS:\\SYSTEM\\kstop.hsi", oldScript);
//     int script = batch.Replace("SALES/SYS:\\SYSTEM\\kstop.ncf", newScript);
//     if (batch.Write() < 0 && batch.PutInPlace({backup}) && batch.PutInPlace({script})) ...
//
// A temporary that is never put in place is removed when the batch ends, unless the caller keeps
// it (a record that a recovery reads names it); one a killed program left is removed by the next
// replace in its folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// The whole file at path (program form) when it is a regular file of at most limit bytes;
// nothing when it is missing or cannot be read. For the files a batch writes, modules included.
std::optional<std::string> ReadFileBytes(const std::string& path, size_t limit);

// Whether the regular file at path (program form) holds exactly bytes; false when it does not,
// is missing or cannot be read. Compared as it is read, never held whole.
bool FileHoldsBytes(const std::string& path, std::string_view bytes);

// Removes the file at path (program form): true when it is gone, or was not there. The folder
// is not synced: a removal lost in a crash leaves the file, never half of one.
bool RemoveFileAt(const std::string& path);

class FileBatch {
public:
    FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;
    ~FileBatch();

    // Queues the replacement of path by content; its temporary is made beside it at once. The
    // new file takes the owner and mode of the file modeOf when one is named (a copy is no more
    // readable than its original), else of the file it replaces. The entry's number, or -1 when
    // the path is refused, names a folder, or the temporary cannot be made, or modeOf is no file.
    int Replace(const std::string& path, std::string content, const std::string& modeOf = {});
    // The same without a copy of content, which must stay as it is until Write returns.
    int ReplaceWith(const std::string& path, std::string_view content,
                    const std::string& modeOf = {});
    // Queues the removal of path; -1 when the path is refused.
    int Remove(const std::string& path);

    // The name of the entry's temporary in its folder (".~" and 16 hex digits), for a record that
    // a recovery must find it by.
    std::string TemporaryName(int entry) const;

    // Writes the content of every entry to its temporary, then syncs each. -1 when all are
    // durable; else the number of the entry that failed, and nothing is in place.
    int Write();

    // Puts the entries in place in the order given (each temporary renamed over its path, each
    // removal made), then syncs each folder they touched once, or (Folders::All) every folder
    // of the batch, so that the temporaries made there are durable too. False at the first
    // failure; the entries before it stay in place.
    enum class Folders { Touched, All };
    bool PutInPlace(const std::vector<int>& entries, Folders folders = Folders::Touched);
    // The entry the last PutInPlace stopped at, and the system's error number for it; entry -1
    // when none failed (a folder's sync may still have).
    struct Failure {
        int entry = -1;
        int error = 0;
    };
    Failure LastFailure() const { return failure; }

    // Called with an entry's size in bytes as it is written to its temporary, and again as it
    // is put in place: a wait box's gauge follows the batch.
    void OnProgress(std::function<void(uint64_t bytes)> progress) {
        onProgress = std::move(progress);
    }

    // The temporaries not put in place stay on the disk when the batch ends.
    void KeepTemporaries();
    // Neither the temporaries nor the folders are synced: for files nothing relies on after a
    // crash (each vouched for by a digest kept elsewhere, and worth nothing when it does not
    // match), whose writes a crash may lose or tear.
    void WithoutSyncs();
    // Removes the temporaries not put in place now, and forgets them: for a program that ends
    // without unwinding.
    void Abandon();

private:
    struct Entry;
    int Queue(const std::string& path, const std::string& modeOf, std::string owned,
              std::optional<std::string_view> borrowed);
    std::vector<std::unique_ptr<Entry>> entries;
    bool keep = false;
    bool syncs = true;
    Failure failure;
    std::function<void(uint64_t)> onProgress;
};

} // namespace win
