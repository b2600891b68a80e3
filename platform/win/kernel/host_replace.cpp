// Replacing and removing host files on POSIX.
#include "platform/win/kernel/host_replace_p.h"

#include "platform/win/kernel/crash_hook_p.h"
#include "platform/win/kernel/file_calls_p.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win::detail {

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

bool RemoveHostEntry(const std::string& hostPath) {
    if (::unlink(hostPath.c_str()) != 0)
        return errno == ENOENT;
    RecordRemove(hostPath);
    return true;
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
    RenameStep();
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
