// Host file system access on POSIX.
#include "platform/win/kernel/host_fs_p.h"

#include "platform/win/kernel/crash_hook_p.h"
#include "platform/win/kernel/file_calls_p.h"
#include "platform/win/kernel/folder_cache_p.h"
#include "platform/win/kernel/host_replace_p.h"
#include "platform/win/kernel/no_case.h"
#include "platform/win/kernel/write_fence.h"
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win::detail {

bool WriteAll(int fd, const char* data, size_t size) {
    WriteStep(fd, data, size);
    if (!WriteFenceOpen())
        return false;
    // A temporary's bytes: no name the layer knows changes until it is renamed (NoteEntry).
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        RecordWrite(fd, data, static_cast<size_t>(n));
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool SyncDirectory(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    if (synced)
        RecordSyncFolder(directory);
    ::close(fd);
    return synced;
}

std::string DirectoryOf(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string NameOf(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

std::optional<std::string> RealPath(const std::string& hostPath) {
    // The kernel names what a descriptor reached, links followed, in one call, where the C
    // library's realpath reads every name of the path as a possible link.
    const int fd = ::open(hostPath.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char reached[PATH_MAX + 1];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(self.c_str(), reached, PATH_MAX);
    ::close(fd);
    if (n > 0 && reached[0] == '/')
        return std::string(reached, static_cast<size_t>(n));
    char* real = ::realpath(hostPath.c_str(), nullptr);
    if (!real)
        return std::nullopt;
    std::string out(real);
    std::free(real);
    return out;
}

bool IsDirectory(const std::string& hostPath) {
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string HostWorkingDirectory() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()))
            return buffer.data();
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<FoundEntry> FindEntry(const std::string& directory, const std::string& name) {
    if (std::optional<std::optional<FoundEntry>> cached = CachedEntry(directory, name))
        return *cached;
    struct stat info {};
    std::string exact = directory == "/" ? "/" + name : directory + "/" + name;
    if (::lstat(exact.c_str(), &info) == 0)
        return FoundEntry{name, S_ISLNK(info.st_mode), info};
    DIR* listing = ::opendir(directory.c_str());
    if (!listing)
        return std::nullopt;
    std::optional<FoundEntry> best;
    unsigned char type = DT_UNKNOWN;
    while (const dirent* entry = ::readdir(listing)) {
        std::string_view candidate(entry->d_name);
        if (candidate == "." || candidate == ".." || !EqualNoCase(candidate, name))
            continue;
        if (!best || candidate < best->name) {
            best = FoundEntry{std::string(candidate), false, std::nullopt};
            type = entry->d_type;
        }
    }
    ::closedir(listing);
    if (best) {
        // Most file systems say what an entry is in the listing; the others are asked.
        const std::string path = directory == "/" ? "/" + best->name : directory + "/" + best->name;
        best->link = type == DT_LNK || (type == DT_UNKNOWN && ::lstat(path.c_str(), &info) == 0 &&
                                        S_ISLNK(info.st_mode));
    }
    return best;
}

namespace {

// The regular file at hostPath opened to be read, when it is one of at most limit bytes: its
// descriptor, or -1 with the failure in result. info: its status.
int OpenRegularFile(const std::string& hostPath, size_t limit, bool followLinks, HostRead& result,
                    struct stat& info) {
    auto fail = [&](HostReadFailure failure, int error = 0) {
        result.failure = failure;
        result.osError = error;
        return -1;
    };
    // Without blocking, so that a pipe cannot hold the open up for ever; it is refused below.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
    // In a cached folder, through its descriptor: what was looked at is what is read.
    const std::shared_ptr<const HostFolder> folder = CachedFolder(DirectoryOf(hostPath));
    int fd = folder ? ::openat(folder->Descriptor(), NameOf(hostPath).c_str(), flags)
                    : ::open(hostPath.c_str(), flags);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return fail(HostReadFailure::Missing, error);
        if (error == ELOOP && !followLinks)
            return fail(HostReadFailure::Link, error);
        if (error == ENXIO || error == ENODEV)
            return fail(HostReadFailure::NotAFile, error);
        return fail(HostReadFailure::Unreadable, error);
    }
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        return fail(HostReadFailure::Unreadable, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(info.st_mode) ? HostReadFailure::Folder : HostReadFailure::NotAFile);
    }
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit) {
        ::close(fd);
        return fail(HostReadFailure::TooLarge);
    }
    return fd;
}

} // namespace

bool HostFileHolds(const std::string& hostPath, std::string_view bytes) {
    HostRead refused;
    struct stat info {};
    const int fd = OpenRegularFile(hostPath, bytes.size(), true, refused, info);
    if (fd < 0)
        return false;
    bool same = static_cast<size_t>(info.st_size) == bytes.size();
    char buffer[65536];
    size_t at = 0;
    while (same) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            same = n == 0 && at == bytes.size();
            break;
        }
        const size_t got = static_cast<size_t>(n);
        same = got <= bytes.size() - at && bytes.compare(at, got, buffer, got) == 0;
        at += got;
    }
    ::close(fd);
    return same;
}

HostRead ReadBoundedFile(const std::string& hostPath, size_t limit, bool followLinks) {
    HostRead result;
    auto fail = [&](HostReadFailure failure, int error = 0) {
        result.failure = failure;
        result.osError = error;
        return result;
    };
    struct stat info {};
    const int fd = OpenRegularFile(hostPath, limit, followLinks, result, info);
    if (fd < 0)
        return result;
    // A regular file is read the same with or without blocking: the flag can stay.
    std::string text;
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int error = errno;
            ::close(fd);
            return fail(HostReadFailure::Unreadable, error);
        }
        if (n == 0)
            break;
        // A file that grows while it is read is still held to the limit.
        if (text.size() + static_cast<size_t>(n) > limit) {
            ::close(fd);
            return fail(HostReadFailure::TooLarge);
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    result.content = std::move(text);
    return result;
}

} // namespace win::detail
