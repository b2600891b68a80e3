// Host file system access on POSIX.
#include "platform/win/kernel/host_fs_p.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win::detail {
namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename in directory survive a crash; a failure here loses nothing already renamed.
void SyncDirectory(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A new file beside target that no one else has: ".~" and eight hex digits, the same length
// whatever the target's name, so a target name of any length the folder allows has one.
int CreateTemporary(const std::string& directory, std::string& path) {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed =
        static_cast<unsigned>(::getpid()) * 2654435761u ^ static_cast<unsigned>(::time(nullptr));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[16];
        std::snprintf(name, sizeof name, ".~%08x", seed + 0x9E3779B9u * counter++);
        path = directory + "/" + name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

std::optional<std::string> RealPath(const std::string& hostPath) {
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

bool IsSymlink(const std::string& hostPath) {
    struct stat info {};
    return ::lstat(hostPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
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

std::optional<std::string> FindEntry(const std::string& directory, const std::string& name) {
    struct stat info {};
    std::string exact = directory == "/" ? "/" + name : directory + "/" + name;
    if (::lstat(exact.c_str(), &info) == 0)
        return name;
    DIR* listing = ::opendir(directory.c_str());
    if (!listing)
        return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(listing)) {
        std::string_view candidate(entry->d_name);
        if (candidate == "." || candidate == ".." || !EqualNoCase(candidate, name))
            continue;
        if (!best || candidate < *best)
            best = std::string(candidate);
    }
    ::closedir(listing);
    return best;
}

HostRead ReadBoundedFile(const std::string& hostPath, size_t limit, bool followLinks) {
    HostRead result;
    auto fail = [&](HostReadFailure failure, int error = 0) {
        result.failure = failure;
        result.osError = error;
        return result;
    };
    // Without blocking, so that a pipe cannot hold the open up for ever; it is refused below.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
    int fd = ::open(hostPath.c_str(), flags);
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
    struct stat info {};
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
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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

bool ReplaceFile(const std::string& hostPath, std::string_view content) {
    struct stat old {};
    bool exists = ::lstat(hostPath.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return false; // never put a file in the place of a link, a folder or a device
    if (!exists && errno != ENOENT)
        return false;

    size_t slash = hostPath.rfind('/');
    std::string directory = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : hostPath.substr(0, slash);
    std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    if (name.empty())
        return false;

    std::string temporary;
    int fd = CreateTemporary(directory == "/" ? "" : directory, temporary);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, content.data(), content.size()) && ::fsync(fd) == 0;
    if (ok && exists) {
        // The owner stays only where we may give the file away (as root); else it becomes ours.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)!::fchown(fd, old.st_uid, old.st_gid);
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temporary.c_str(), hostPath.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncDirectory(directory);
    return true;
}

} // namespace win::detail
