// Host file system access on POSIX.
#include "platform/win/kernel/host_fs_p.h"

#include "platform/win/kernel/crash_hook_p.h"
#include "platform/win/kernel/file_calls_p.h"
#include "platform/win/kernel/no_case.h"
#include "platform/win/kernel/write_fence.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

namespace {

constexpr size_t temporaryNameSize = 18; // ".~", the writer's process id and a number, in hex

// The process that wrote a temporary file of this layer's form, or 0 when entry is none.
pid_t TemporaryOwner(std::string_view entry) {
    if (entry.size() != temporaryNameSize || entry.substr(0, 2) != ".~")
        return 0;
    unsigned long pid = 0;
    for (size_t i = 2; i < temporaryNameSize; ++i) {
        const char c = entry[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return 0;
        if (i < 10)
            pid = pid * 16 + static_cast<unsigned long>(digit);
    }
    return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

// A killed writer leaves its temporary file behind; the next replace in the folder removes it.
// A file whose process still runs may be on its way to its place, and stays.
void RemoveLeftTemporaries(const std::string& directory) {
    DIR* listing = ::opendir(directory.c_str());
    if (!listing)
        return;
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(listing)) {
        pid_t owner = TemporaryOwner(entry->d_name);
        if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
            left.push_back(entry->d_name);
    }
    ::closedir(listing);
    for (const std::string& entry : left) {
        const std::string path = directory == "/" ? "/" + entry : directory + "/" + entry;
        if (::unlink(path.c_str()) == 0)
            RecordRemove(path);
    }
}

// A new file beside target that no one else has: ".~", the process id and a number, in hex;
// the same length whatever the target's name, so a target name of any length the folder allows
// has one.
int CreateTemporary(const std::string& directory, std::string& path) {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = static_cast<unsigned>(::time(nullptr)) * 2654435761u;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[temporaryNameSize + 1];
        std::snprintf(name, sizeof name, ".~%08x%08x", static_cast<unsigned>(::getpid()),
                      seed + 0x9E3779B9u * counter++);
        path = (directory == "/" ? "" : directory) + "/" + name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            RecordCreate(fd, path);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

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

bool RemoveHostEntry(const std::string& hostPath) {
    RemoveStep(hostPath);
    if (!WriteFenceOpen())
        return false;
    if (::unlink(hostPath.c_str()) != 0)
        return errno == ENOENT;
    RecordRemove(hostPath);
    return true;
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
    RemoveLeftTemporaries(directory);
    replacement.fd = CreateTemporary(directory, replacement.temporary);
    return replacement.fd >= 0;
}

int CloseReplacement(Replacement& replacement) {
    int fd = replacement.fd;
    replacement.fd = -1;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (error == 0)
        RecordSync(fd);
    if (error == 0 && replacement.keepMode) {
        // The owner stays only where we may give the file away (as root); else it becomes ours.
        if (replacement.owner != ::geteuid() || replacement.group != ::getegid())
            (void)!::fchown(fd, replacement.owner, replacement.group);
        if (::fchmod(fd, replacement.mode) != 0)
            error = errno;
    }
    RecordClose(fd);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        RemoveHostEntry(replacement.temporary);
    return error;
}

int PutReplacement(Replacement& replacement) {
    RenameStep(replacement.hostPath);
    if (!WriteFenceOpen())
        return ENOLCK; // the temporary stays: the lock's new holder may need it
    if (::rename(replacement.temporary.c_str(), replacement.hostPath.c_str()) != 0) {
        const int error = errno;
        RemoveHostEntry(replacement.temporary);
        return error;
    }
    RecordRename(replacement.temporary, replacement.hostPath);
    return 0;
}

int FinishReplace(Replacement& replacement) {
    if (int error = CloseReplacement(replacement); error != 0)
        return error;
    if (int error = PutReplacement(replacement); error != 0)
        return error;
    SyncDirectory(DirectoryOf(replacement.hostPath));
    return 0;
}

void AbandonReplace(Replacement& replacement) {
    if (replacement.fd < 0)
        return;
    RecordClose(replacement.fd);
    ::close(replacement.fd);
    replacement.fd = -1;
    RemoveHostEntry(replacement.temporary);
}

bool ReplaceFile(const std::string& hostPath, std::string_view content,
                 const std::function<void(size_t written)>& progress) {
    Replacement replacement;
    if (!BeginReplace(hostPath, replacement))
        return false;
    // In blocks, so that a caller can show how far a large file has come.
    constexpr size_t block = 256 * 1024;
    for (size_t at = 0; at < content.size(); at += block) {
        size_t n = std::min(block, content.size() - at);
        if (!WriteAll(replacement.fd, content.data() + at, n)) {
            AbandonReplace(replacement);
            return false;
        }
        if (progress)
            progress(n);
    }
    return FinishReplace(replacement) == 0;
}

} // namespace win::detail
