// Private profile files on the host, through one cached copy of the last file used.
#include "platform/win/kernel/profile.h"

#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/drives_p.h"
#include "platform/win/kernel/folder_cache.h"
#include "platform/win/kernel/folder_cache_p.h"
#include "platform/win/kernel/host_files.h"
#include "platform/win/kernel/host_replace_p.h"
#include "platform/win/kernel/profile_document.h"
#include "platform/win/kernel/profile_text.h"

#include <cerrno>
#include <ctime>
#include <optional>
#include <sys/stat.h>

namespace win {
namespace {

// What identifies one version of a file on the disk.
struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const Stamp& other) const {
        auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && same(modified, other.modified) && same(changed, other.changed);
    }
};

Stamp StampOf(const struct stat& info) {
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

timespec Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// A file system that keeps times in nanoseconds gives a file changed after it was looked at a
// new change time (the kernel takes a fine-grained one for a file whose times were asked for),
// so the stamp alone tells two versions apart. One that keeps whole seconds (two, on some) can
// give a file changed twice within a tick its old times and size: there the stamp answers only
// once the bytes were seen that long after the file's time, and until then they are compared
// too.
bool Settled(const Stamp& stamp, const timespec& seen) {
    return !stamp.exists || stamp.modified.tv_nsec != 0 || stamp.changed.tv_nsec != 0 ||
           seen.tv_sec - stamp.modified.tv_sec > 2;
}

struct Cache {
    bool valid = false;
    std::string hostPath;
    Stamp stamp;        // of the file the copy was read from (or last written)
    std::string onDisk; // its bytes, kept only while the stamp has not settled
    timespec seen{};    // when they were last read or compared
    ProfileDocument document;
    bool holding = false;
    bool held = false; // the document holds writes the disk has not seen
    // Found unchanged within this stretch of cached folders, with this many changes of the file
    // layer's own made so far: no one else writes then, so nothing need be looked at again.
    unsigned long checkedStretch = 0;
    unsigned long checkedChanges = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// The file whose held writes could not be flushed on a change of file: its own flush fails.
std::optional<std::string>& LostWrites() {
    static std::optional<std::string> file;
    return file;
}

enum class Disk { Read, Missing, Unreadable };

// The file's bytes and stamp as they are now: the stamp before and after the read must agree,
// or the file changed while it was read and is read again.
Disk ReadDisk(const std::string& host, std::string& text, Stamp& stamp) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat info {};
        if (::lstat(host.c_str(), &info) != 0) {
            stamp = Stamp();
            return errno == ENOENT ? Disk::Missing : Disk::Unreadable;
        }
        std::optional<std::string> content = ReadHostFile(host, kTextFileLimit);
        if (!content)
            return Disk::Unreadable;
        struct stat after {};
        if (::lstat(host.c_str(), &after) != 0 || !(StampOf(after) == StampOf(info)))
            continue;
        text = std::move(*content);
        stamp = StampOf(info);
        return Disk::Read;
    }
    return Disk::Unreadable;
}

void Checked(Cache& cache) {
    cache.checkedStretch = CachedStretch();
    cache.checkedChanges = detail::OwnChanges();
}

// Whether the file on the disk is still the one the cache was read from. looked: its status
// just now, when the caller has it.
bool Unchanged(Cache& cache, const std::optional<struct stat>& looked = std::nullopt) {
    const unsigned long stretch = CachedStretch();
    if (stretch != 0 && cache.checkedStretch == stretch &&
        cache.checkedChanges == detail::OwnChanges())
        return true;
    struct stat info {};
    Stamp now;
    if (looked)
        now = StampOf(*looked);
    else if (::lstat(cache.hostPath.c_str(), &info) == 0)
        now = StampOf(info);
    else if (errno != ENOENT)
        return false;
    if (!(now == cache.stamp))
        return false;
    if (Settled(now, cache.seen)) {
        Checked(cache);
        return true;
    }
    const timespec seen = Now();
    std::string text;
    Stamp again;
    if (ReadDisk(cache.hostPath, text, again) != Disk::Read || !(again == now) ||
        text != cache.onDisk)
        return false;
    cache.seen = seen;
    if (Settled(now, seen))
        cache.onDisk.clear();
    Checked(cache);
    return true;
}

bool Flush(Cache& cache);

// The cached document of host, read again when the file changed; nothing when it cannot be read.
// looked: host's status just now, when the caller has it.
ProfileDocument* Load(const std::string& host,
                      const std::optional<struct stat>& looked = std::nullopt) {
    Cache& cache = TheCache();
    if (cache.valid && cache.hostPath != host && cache.held) {
        const std::string held = cache.hostPath;
        if (!Flush(cache))
            LostWrites() = held;
        cache.holding = false;
    }
    if (cache.valid && cache.hostPath == host && (cache.held || Unchanged(cache, looked)))
        return &cache.document;
    cache = Cache();
    const timespec seen = Now();
    std::string text;
    Stamp stamp;
    Disk disk = ReadDisk(host, text, stamp);
    if (disk == Disk::Unreadable)
        return nullptr; // unreadable or not a file: replacing it would lose what it holds
    cache.valid = true;
    cache.hostPath = host;
    cache.stamp = stamp;
    cache.seen = seen;
    if (!Settled(stamp, seen))
        cache.onDisk = text;
    cache.document = ProfileDocument(std::move(text));
    Checked(cache);
    return &cache.document;
}

// Puts the document on the disk in one replace; the cache then describes the new file.
bool Store(Cache& cache) {
    const timespec seen = Now();
    if (!detail::ReplaceFile(cache.hostPath, cache.document.Text())) {
        cache = Cache();
        return false;
    }
    struct stat info {};
    if (::lstat(cache.hostPath.c_str(), &info) != 0) {
        cache = Cache();
        return true;
    }
    // The file is the one just written: its stamp is trusted as any other, and its bytes kept
    // only where the stamp alone cannot tell a later change.
    cache.stamp = StampOf(info);
    cache.seen = seen;
    cache.onDisk.clear();
    if (!Settled(cache.stamp, seen))
        cache.onDisk = cache.document.Text();
    cache.held = false;
    Checked(cache);
    return true;
}

bool Flush(Cache& cache) {
    if (!cache.held)
        return true;
    // Written over by someone else meanwhile: theirs stays, ours is dropped.
    if (!Unchanged(cache)) {
        cache = Cache();
        return false;
    }
    return Store(cache);
}

} // namespace

int GetPrivateProfileString(const std::string& section, const std::string& key,
                            const std::string& defaultValue, std::string& value, int bufferSize,
                            const std::string& fileName) {
    std::optional<std::string> found;
    std::optional<struct stat> looked;
    if (std::optional<std::string> host = detail::ResolvePathLooking(fileName, looked)) {
        if (ProfileDocument* document = Load(*host, looked))
            found = document->Find(section, key);
    }
    value = ProfileResult(found, defaultValue, bufferSize);
    return static_cast<int>(value.size());
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& fileName) {
    if (!IsWritableProfileEntry(section, key, value))
        return false;
    std::optional<struct stat> looked;
    std::optional<std::string> host = detail::ResolvePathLooking(fileName, looked);
    if (!host)
        return false;
    ProfileDocument* document = Load(*host, looked);
    if (!document)
        return false;
    if (!document->Set(section, key, value))
        return true;
    Cache& cache = TheCache();
    if (cache.holding) {
        cache.held = true;
        return true;
    }
    return Store(cache);
}

bool HoldPrivateProfileWrites(const std::string& fileName) {
    std::optional<std::string> host = ResolvePath(fileName);
    if (!host || !Load(*host))
        return false;
    TheCache().holding = true;
    return true;
}

bool WritePrivateProfileString(std::nullptr_t, std::nullptr_t, std::nullptr_t,
                               const std::string& fileName) {
    std::optional<std::string> host = ResolvePath(fileName);
    if (host && LostWrites() == *host) {
        LostWrites().reset();
        return false;
    }
    Cache& cache = TheCache();
    if (!host || !cache.valid || cache.hostPath != *host)
        return true; // nothing of this file is held
    cache.holding = false;
    return Flush(cache);
}

std::optional<std::string> GetHeldPrivateProfileText(const std::string& fileName) {
    std::optional<std::string> host = ResolvePath(fileName);
    const Cache& cache = TheCache();
    if (!host || !cache.valid || !cache.holding || cache.hostPath != *host)
        return std::nullopt;
    return cache.document.Text();
}

std::optional<std::string> TakeHeldPrivateProfileText(const std::string& fileName) {
    std::optional<std::string> host = ResolvePath(fileName);
    Cache& cache = TheCache();
    if (!host || !cache.valid || !cache.holding || cache.hostPath != *host)
        return std::nullopt;
    std::string text = cache.document.TakeText();
    DiscardPrivateProfileWrites();
    return text;
}

void DiscardPrivateProfileWrites() {
    Cache& cache = TheCache();
    if (cache.held || cache.holding)
        cache = Cache();
    LostWrites().reset();
}

} // namespace win
