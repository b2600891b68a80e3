// Host folders opened and listed once while a CachedFolders lives.
#include "platform/win/kernel/folder_cache.h"
#include "platform/win/kernel/folder_cache_p.h"

#include "platform/win/kernel/host_replace_p.h"
#include "platform/win/kernel/no_case.h"

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace win {
namespace {

// Remembers open folders, their listings and small file contents for as long as at least one
// CachedFolders lives. Lookups go through Opened, which opens a folder on first use, and
// ListedFolder, which also reads its names once; the Note functions then keep what is remembered
// in step with the layer's own changes. Changes made by others are not seen until LookAfresh or
// the last scope's end drops everything. One mutex guards all of it but the change counter, and
// the helpers expect their caller to hold it.
struct Folder {
    std::shared_ptr<const detail::HostFolder> open;
    bool listed = false;
    std::map<std::string, unsigned char> names; // byte order; each with its dirent type
    bool swept = false;
    std::map<std::string, std::string> contents; // small files read, by name
};

struct Cache {
    std::mutex mutex;
    int scopes = 0;
    // Raised before it is used, so a live stretch is numbered from 1 and CachedStretch can give 0
    // for no caching.
    unsigned long stretch = 0;             // the last stretch's number
    // Atomic so that OwnChanges can read it without the mutex; the Note functions raise it even
    // when no folder is cached.
    std::atomic<unsigned long> changes{0}; // of the layer's own, anywhere
    std::map<std::string, Folder> folders;
};

// Never destroyed: a scope that ends as the process exits (a static's) still finds it.
Cache& TheCache() {
    static Cache& cache = *new Cache;
    return cache;
}

unsigned char TypeOf(mode_t mode) {
    return S_ISLNK(mode) ? DT_LNK : S_ISDIR(mode) ? DT_DIR : S_ISREG(mode) ? DT_REG : DT_UNKNOWN;
}

// The folder at path, opened from its parent's descriptor with no link followed (each parent
// opened once too); nothing, errno set, when it cannot be. Under the mutex.
Folder* Opened(Cache& cache, const std::string& path) {
    if (auto found = cache.folders.find(path); found != cache.folders.end())
        return &found->second;
    const std::string name = detail::NameOf(path);
    // The root has no parent to be opened from, so it goes straight to the full open below.
    auto parent = path == "/" ? cache.folders.end() : cache.folders.find(detail::DirectoryOf(path));
    int fd = -1;
    if (parent != cache.folders.end()) {
        // A name the parent's listing lacks is not there: no call needed to be told so.
        if (parent->second.listed && parent->second.names.count(name) == 0) {
            errno = ENOENT;
            return nullptr;
        }
        // O_NOFOLLOW guards only the last name, which is enough here: the rest of the way is the
        // parent's open descriptor.
        fd = ::openat(parent->second.open->Descriptor(), name.c_str(),
                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } else {
        fd = detail::OpenFolderNoLinks(path);
    }
    if (fd < 0)
        return nullptr;
    // Entered only once the open has worked, so a failure is not remembered and the next call
    // tries again. Map nodes do not move, so the pointer holds while other folders are added, but
    // not past a clear or an erase.
    Folder& folder = cache.folders[path];
    folder.open = std::make_shared<const detail::HostFolder>(path, fd);
    return &folder;
}

bool Listed(Folder& folder) {
    if (folder.listed)
        return true;
    // Read from the folder's own descriptor, which only the calls relative to it use otherwise.
    const int at = folder.open->Descriptor();
    // An earlier read that failed midway may have left the position inside the listing, and names
    // before it would be missed.
    if (::lseek(at, 0, SEEK_SET) != 0)
        return false;
    folder.names.clear();
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t size = ::getdents64(at, buffer, sizeof buffer);
        if (size < 0) {
            // A half-read listing must not stay: CachedEntry would take a name it lacks for a file
            // that is not there.
            folder.names.clear();
            return false;
        }
        if (size == 0)
            break;
        for (ssize_t offset = 0; offset < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            // Records differ in length, so each one says where the next begins.
            offset += entry->d_reclen;
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            unsigned char type = entry->d_type;
            // Most file systems say what an entry is in the listing; the others are asked.
            struct stat info {};
            // When the question fails too, the type stays unknown: the name can still be found,
            // but is not counted as a regular file.
            if (type == DT_UNKNOWN && ::fstatat(at, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                type = TypeOf(info.st_mode);
            folder.names.emplace(std::string(name), type);
        }
    }
    folder.listed = true;
    return true;
}

// The listed folder at path while folders are cached; nothing when they are not or it cannot be
// listed. Under the mutex.
Folder* ListedFolder(Cache& cache, const std::string& path) {
    if (cache.scopes == 0)
        return nullptr;
    Folder* folder = Opened(cache, path);
    return folder && Listed(*folder) ? folder : nullptr;
}

} // namespace

CachedFolders::CachedFolders() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    // Only the outermost scope begins a stretch. The first makes it 1, one nested inside leaves it
    // at 1, and a new scope after both have ended makes it 2.
    if (cache.scopes++ == 0)
        ++cache.stretch;
}

CachedFolders::~CachedFolders() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    // A folder already handed out by CachedFolder lives on with its shared pointer; only the
    // cache's own hold on it ends here.
    if (--cache.scopes == 0)
        cache.folders.clear();
}

// Open scopes go on caching under a new number, so whatever was kept beside the old number can be
// told to be stale.
void LookAfresh() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    cache.folders.clear();
    if (cache.scopes > 0)
        ++cache.stretch;
}

unsigned long CachedStretch() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    return cache.scopes > 0 ? cache.stretch : 0;
}

namespace detail {

bool FoldersCached() {
    return CachedStretch() != 0;
}

std::shared_ptr<const HostFolder> CachedFolder(const std::string& hostPath) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    // Tested directly and not through FoldersCached, which would lock the same mutex again on this
    // thread.
    if (cache.scopes == 0) {
        errno = ENOENT;
        return nullptr;
    }
    Folder* folder = Opened(cache, hostPath);
    return folder ? folder->open : nullptr;
}

// The two levels answer different questions: an empty outer value means the cache cannot tell and
// the caller must look for itself, while an empty inner one means the folder was listed and has no
// such name.
std::optional<std::optional<FoundEntry>> CachedEntry(const std::string& directory,
                                                     const std::string& name) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    Folder* folder = ListedFolder(cache, directory);
    if (!folder)
        return std::nullopt;
    if (auto exact = folder->names.find(name); exact != folder->names.end())
        return FoundEntry{name, exact->second == DT_LNK, std::nullopt};
    // The exact spelling has been tried by now. Of several names that differ only in case, the
    // first in byte order wins: asked for \"Readme\", a folder with \"README\" and \"readme\"
    // gives \"README\".
    for (const auto& [candidate, type] : folder->names)
        if (EqualNoCase(candidate, name))
            return FoundEntry{candidate, type == DT_LNK, std::nullopt};
    return std::optional<FoundEntry>();
}

std::optional<std::vector<std::string>> CachedNames(const std::string& directory,
                                                    bool regularOnly) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    Folder* folder = ListedFolder(cache, directory);
    if (!folder)
        return std::nullopt;
    std::vector<std::string> names;
    for (const auto& [name, type] : folder->names)
        if (!regularOnly || type == DT_REG)
            names.push_back(name);
    return names;
}

// True the first time a folder is asked about in a stretch and false after that. Without caching,
// or when the folder cannot be opened, each call gives true, so a sweep is repeated rather than
// missed.
bool FirstSweepOf(const std::string& directory) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    Folder* folder = cache.scopes > 0 ? Opened(cache, directory) : nullptr;
    return !folder || !std::exchange(folder->swept, true);
}

unsigned long OwnChanges() {
    return TheCache().changes.load();
}

// It is not told which file changed, so the kept contents of every folder go; the listings stay,
// as no name has changed.
void NoteContentChange() {
    Cache& cache = TheCache();
    ++cache.changes;
    std::lock_guard<std::mutex> guard(cache.mutex);
    for (auto& [path, folder] : cache.folders)
        folder.contents.clear();
}

std::optional<std::string> CachedContent(const std::string& hostPath) {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    if (cache.scopes == 0)
        return std::nullopt;
    auto folder = cache.folders.find(DirectoryOf(hostPath));
    if (folder == cache.folders.end())
        return std::nullopt;
    auto content = folder->second.contents.find(NameOf(hostPath));
    if (content == folder->second.contents.end())
        return std::nullopt;
    return content->second;
}

void KeepContent(const std::string& hostPath, std::string_view bytes) {
    if (bytes.size() > kKeptContentLimit)
        return;
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.mutex);
    if (cache.scopes == 0)
        return;
    // Kept only under a folder the cache already has open; none is opened just to hold the bytes.
    if (auto folder = cache.folders.find(DirectoryOf(hostPath)); folder != cache.folders.end())
        folder->second.contents[NameOf(hostPath)] = std::string(bytes);
}

void NoteEntry(const std::string& directory, const std::string& name, unsigned char type) {
    Cache& cache = TheCache();
    ++cache.changes;
    std::lock_guard<std::mutex> guard(cache.mutex);
    if (auto found = cache.folders.find(directory); found != cache.folders.end()) {
        // The name may stand for a new file now, so the old bytes go whether or not the folder was
        // listed.
        found->second.contents.erase(name);
        // A folder not yet listed needs no entry: Listed starts from an empty map and reads the
        // name from the disk.
        if (found->second.listed)
            found->second.names[name] = type;
    }
}

void NoteNoEntry(const std::string& directory, const std::string& name) {
    Cache& cache = TheCache();
    ++cache.changes;
    std::lock_guard<std::mutex> guard(cache.mutex);
    if (auto found = cache.folders.find(directory); found != cache.folders.end()) {
        found->second.names.erase(name);
        found->second.contents.erase(name);
    }
}

// Drops the folder and all cached below it, as their descriptors would still lead to what used to
// be there. The name in the parent's listing is left alone.
void NoteNoFolder(const std::string& hostPath) {
    Cache& cache = TheCache();
    ++cache.changes;
    std::lock_guard<std::mutex> guard(cache.mutex);
    // The closing slash keeps neighbours out: for /a/b, the folder /a/b/c goes and /a/bc stays.
    // For the root every path matches.
    const std::string below = hostPath == "/" ? "/" : hostPath + "/";
    for (auto folder = cache.folders.begin(); folder != cache.folders.end();) {
        if (folder->first == hostPath || folder->first.compare(0, below.size(), below) == 0)
            folder = cache.folders.erase(folder);
        else
            ++folder;
    }
}

} // namespace detail
} // namespace win
