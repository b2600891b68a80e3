// Host file system access on POSIX.
#include "platform/win/kernel/host_fs_p.h"

#include "platform/win/kernel/crash_hook_p.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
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
    WriteStep(fd, data, size);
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

std::string DirectoryOf(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string NameOf(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// The process id of a temporary file of name (".NAME.PID.N.tmp"), or 0 when entry is none.
pid_t TemporaryOwner(std::string_view entry, std::string_view name) {
    const std::string_view suffix = ".tmp";
    if (entry.size() < name.size() + 1 + 2 + suffix.size() || entry[0] != '.' ||
        entry.substr(1, name.size()) != name || entry[1 + name.size()] != '.' ||
        entry.substr(entry.size() - suffix.size()) != suffix)
        return 0;
    std::string_view middle =
        entry.substr(name.size() + 2, entry.size() - name.size() - 2 - suffix.size());
    size_t dot = middle.find('.');
    if (dot == 0 || dot == std::string_view::npos)
        return 0;
    long pid = 0;
    for (char c : middle.substr(0, dot)) {
        if (c < '0' || c > '9' || pid > 1 << 22)
            return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : middle.substr(dot + 1)) {
        if (c < '0' || c > '9')
            return 0;
    }
    return static_cast<pid_t>(pid);
}

// A killed writer leaves its temporary file behind; the next writer of the name removes it. A
// file whose process still runs may still be on its way to being renamed, and stays.
void RemoveLeftTemporaries(const std::string& directory, const std::string& name) {
    DIR* listing = ::opendir(directory.c_str());
    if (!listing)
        return;
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(listing)) {
        pid_t owner = TemporaryOwner(entry->d_name, name);
        if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
            left.push_back(entry->d_name);
    }
    ::closedir(listing);
    for (const std::string& entry : left)
        ::unlink((directory == "/" ? "/" + entry : directory + "/" + entry).c_str());
}

// A new file beside target that no one else has: ".NAME.PID.N.tmp".
int CreateTemporary(const std::string& directory, const std::string& name, std::string& path) {
    static std::atomic<unsigned> counter{0};
    const std::string prefix = directory == "/" ? "/." : directory + "/.";
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = prefix + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) +
               ".tmp";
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

std::optional<std::string> ReadRegularFile(const std::string& hostPath, struct ::stat* status) {
    // Without blocking, so that a pipe in the folder cannot hold the open up for ever.
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (status)
        *status = info;
    return text;
}

bool BeginReplace(const std::string& hostPath, Replacement& replacement) {
    replacement = Replacement();
    replacement.hostPath = hostPath;
    struct stat old {};
    if (::lstat(hostPath.c_str(), &old) == 0) {
        // A link gives way to the new file; its target's permissions are the ones to keep.
        struct stat target {};
        const bool isLink = S_ISLNK(old.st_mode);
        if (isLink && ::stat(hostPath.c_str(), &target) == 0 && S_ISREG(target.st_mode))
            old = target;
        if (!isLink && !S_ISREG(old.st_mode)) {
            errno = EISDIR; // never put a file in the place of a folder or a device
            return false;
        }
        replacement.keepMode = S_ISREG(old.st_mode);
        replacement.mode = old.st_mode & 07777;
        replacement.owner = old.st_uid;
        replacement.group = old.st_gid;
    } else if (errno != ENOENT) {
        return false;
    }
    const std::string name = NameOf(hostPath);
    if (name.empty()) {
        errno = ENOENT;
        return false;
    }
    const std::string directory = DirectoryOf(hostPath);
    RemoveLeftTemporaries(directory, name);
    replacement.fd = CreateTemporary(directory, name, replacement.temporary);
    return replacement.fd >= 0;
}

int FinishReplace(Replacement& replacement) {
    int fd = replacement.fd;
    replacement.fd = -1;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (error == 0 && replacement.keepMode) {
        // The owner stays only where we may give the file away (as root); else it becomes ours.
        if (replacement.owner != ::geteuid() || replacement.group != ::getegid())
            (void)!::fchown(fd, replacement.owner, replacement.group);
        if (::fchmod(fd, replacement.mode) != 0)
            error = errno;
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0) {
        RenameStep();
        if (::rename(replacement.temporary.c_str(), replacement.hostPath.c_str()) != 0)
            error = errno;
    }
    if (error != 0) {
        ::unlink(replacement.temporary.c_str());
        return error;
    }
    SyncDirectory(DirectoryOf(replacement.hostPath));
    return 0;
}

void AbandonReplace(Replacement& replacement) {
    if (replacement.fd < 0)
        return;
    ::close(replacement.fd);
    replacement.fd = -1;
    ::unlink(replacement.temporary.c_str());
}

bool ReplaceFile(const std::string& hostPath, std::string_view content) {
    Replacement replacement;
    if (!BeginReplace(hostPath, replacement))
        return false;
    if (!WriteAll(replacement.fd, content.data(), content.size())) {
        AbandonReplace(replacement);
        return false;
    }
    return FinishReplace(replacement) == 0;
}

} // namespace win::detail
