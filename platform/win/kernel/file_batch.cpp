// The batched replace on POSIX.
#include "platform/win/kernel/file_batch.h"

#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/folder_cache_p.h"
#include "platform/win/kernel/host_replace_p.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace win {

// Reads, compares, removes and replaces files by program path, each call first resolving it to a
// host path. A batch gathers numbered entries: queueing a replacement makes its temporary at once,
// Write fills and closes the temporaries, and PutInPlace renames them or makes the removals in the
// caller's order. The calls therefore go Replace or Remove, then Write, then PutInPlace, which
// refuses a replacement not yet written. What is left over goes in Abandon, which the destructor
// calls unless the temporaries are to be kept.
std::optional<std::string> ReadFileBytes(const std::string& path, size_t limit) {
    std::optional<std::string> host = ResolvePath(path);
    if (!host)
        return std::nullopt;
    // A small file read again in the same stretch of cached folders, unchanged by the layer.
    if (std::optional<std::string> kept = detail::CachedContent(*host);
        kept && kept->size() <= limit)
        return kept;
    std::optional<std::string> content = detail::ReadBoundedFile(*host, limit, true).content;
    if (content)
        detail::KeepContent(*host, *content);
    return content;
}

bool FileHoldsBytes(const std::string& path, std::string_view bytes) {
    std::optional<std::string> host = ResolvePath(path);
    return host && detail::HostFileHolds(*host, bytes);
}

bool RemoveFileAt(const std::string& path) {
    std::optional<std::string> host = ResolveEntryPath(path);
    return host && detail::RemoveHostEntry(*host);
}

// A replacement goes from an open temporary to written to inPlace. The last flag means that
// nothing more is to be done with the entry, so Abandon sets it too.
struct FileBatch::Entry {
    bool removal = false;
    std::string hostPath;
    // A removal's folder, opened when it is queued.
    std::shared_ptr<const detail::HostFolder> folder;
    // The bytes to write: its own, or the caller's (ReplaceWith), which outlive the write.
    std::string owned;
    std::string_view content;
    detail::Replacement replacement;
    bool written = false; // synced and closed
    bool inPlace = false;
    // Kept apart from content, which Write empties, because PutInPlace still reports it as
    // progress.
    uint64_t size = 0;
};

FileBatch::FileBatch() = default;

FileBatch::~FileBatch() {
    if (!keep)
        Abandon();
}

// Does not look at keep, so a direct call removes the temporaries even after KeepTemporaries.
// Marking each entry makes the destructor's later call find nothing to do.
void FileBatch::Abandon() {
    for (auto& entry : entries) {
        if (entry->removal || entry->inPlace)
            continue;
        // A written entry's descriptor is closed already, so its temporary is removed by name in
        // the folder it was made in.
        if (!entry->written)
            detail::AbandonReplace(entry->replacement);
        else
            entry->replacement.folder->Remove(entry->replacement.temporaryName);
        entry->inPlace = true;
    }
}

int FileBatch::Replace(const std::string& path, std::string content, const std::string& modeOf) {
    return Queue(path, modeOf, std::move(content), std::nullopt);
}

int FileBatch::ReplaceWith(const std::string& path, std::string_view content,
                           const std::string& modeOf) {
    return Queue(path, modeOf, std::string(), content);
}

int FileBatch::Queue(const std::string& path, const std::string& modeOf, std::string owned,
                     std::optional<std::string_view> borrowed) {
    std::optional<std::string> host = ResolveEntryPath(path);
    if (!host)
        return -1;
    std::optional<detail::FileMode> like;
    if (!modeOf.empty()) {
        const std::optional<std::string> original = ResolvePath(modeOf);
        like = original ? detail::ModeOfFile(*original) : std::nullopt;
        if (!like)
            return -1;
    }
    auto entry = std::make_unique<Entry>();
    entry->hostPath = *host;
    entry->owned = std::move(owned);
    // The view is taken only after the move, from the string in its final place. The entry lives
    // on the heap, so it stays valid when the vector grows; a short string held inside a moved
    // Entry would not.
    entry->content = borrowed ? *borrowed : std::string_view(entry->owned);
    entry->size = entry->content.size();
    if (!detail::BeginReplace(*host, entry->replacement, like))
        return -1;
    // Queued only once its temporary exists, so a refused path uses up no number. Entries are
    // never erased, which keeps each number a valid index: the first is 0, the next 1.
    entries.push_back(std::move(entry));
    return static_cast<int>(entries.size()) - 1;
}

int FileBatch::Remove(const std::string& path) {
    std::optional<std::string> host = ResolveEntryPath(path);
    if (!host)
        return -1;
    auto entry = std::make_unique<Entry>();
    entry->removal = true;
    entry->hostPath = *host;
    entry->folder = detail::OpenFolderOf(*host);
    if (!entry->folder)
        return -1;
    entries.push_back(std::move(entry));
    return static_cast<int>(entries.size()) - 1;
}

std::string FileBatch::TemporaryName(int entry) const {
    return entries.at(static_cast<size_t>(entry))->replacement.temporaryName;
}

// Entries already written are passed over in both loops, so a later call handles just those queued
// since.
int FileBatch::Write() {
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = *entries[i];
        if (entry.removal || entry.written)
            continue;
        if (!detail::WriteAll(entry.replacement.fd, entry.content.data(), entry.content.size()))
            return static_cast<int>(i);
        // Its writeback begins now, so that the syncs below wait for writes already under way.
        // Only a hint: the sync is what makes it durable, and a file system without it is fine.
        if (syncs)
            ::sync_file_range(entry.replacement.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        if (onProgress)
            onProgress(entry.size);
    }
    // Synced only once every file is written: the file system may write them out together.
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = *entries[i];
        if (entry.removal || entry.written)
            continue;
        if (detail::CloseReplacement(entry.replacement, syncs) != 0) {
            entry.inPlace = true; // the temporary is gone already
            return static_cast<int>(i);
        }
        entry.written = true;
        // Swapping with an empty string gives the memory back, where clear() could keep it. The
        // view is emptied next, since it may have pointed into that string.
        std::string().swap(entry.owned);
        entry.content = {};
    }
    return -1;
}

// With order {2, 0}, entry 2 goes first and then 0, while entry 1 is left as it is. If 0 fails,
// the failure holds 0 and its error, and the folder of 2 is still synced below.
bool FileBatch::PutInPlace(const std::vector<int>& order, Folders which) {
    // Each folder synced once, through the descriptor its entries were made in.
    std::map<std::string, std::shared_ptr<const detail::HostFolder>> folders;
    auto touch = [&folders](const Entry& entry) {
        const auto& folder = entry.removal ? entry.folder : entry.replacement.folder;
        folders.emplace(folder->Path(), folder);
    };
    // Taken before the loop, so that a stop at the first failure still leaves every folder of the
    // batch to be synced.
    if (which == Folders::All)
        for (const auto& entry : entries)
            touch(*entry);
    bool done = true;
    failure = Failure();
    for (int number : order) {
        Entry& entry = *entries.at(static_cast<size_t>(number));
        if (entry.inPlace)
            continue;
        int error = 0;
        if (entry.removal) {
            // Cleared so that an older error is not reported as this one's; a failure that sets
            // none is given as EBADF.
            errno = 0;
            done = entry.folder->Remove(detail::NameOf(entry.hostPath));
            error = done ? 0 : errno != 0 ? errno : EBADF;
        } else {
            error = entry.written ? detail::PutReplacement(entry.replacement) : EBADF;
            done = error == 0;
        }
        entry.inPlace = true;
        if (!done) {
            failure = {number, error};
            break;
        }
        if (onProgress && !entry.removal)
            onProgress(entry.size);
        touch(entry);
    }
    // Sync stands before done in the expression, so that one folder's failure, or an entry's
    // above, does not keep the remaining folders from being synced.
    if (syncs)
        for (const auto& [path, folder] : folders)
            done = folder->Sync() && done;
    return done;
}

void FileBatch::KeepTemporaries() {
    keep = true;
}

void FileBatch::WithoutSyncs() {
    syncs = false;
}

} // namespace win
