// Replacing and removing host files on POSIX.
#include "platform/win/kernel/host_replace_p.h"
#include "platform/win/kernel/write_fence.h"

#include "platform/win/kernel/crash_hook_p.h"
#include "platform/win/kernel/file_calls_p.h"
#include "platform/win/kernel/folder_cache_p.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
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
void RemoveLeftTemporaries(const HostFolder& folder) {
    if (!FirstSweepOf(folder.Path()))
        return; // swept already while the folder is cached: no one else adds to it meanwhile
    std::optional<std::vector<std::string>> names = CachedNames(folder.Path(), false);
    if (!names) {
        const int listed = ::openat(folder.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
        if (!listing) {
            if (listed >= 0)
                ::close(listed);
            return;
        }
        names.emplace();
        while (const dirent* entry = ::readdir(listing))
            names->emplace_back(entry->d_name);
        ::closedir(listing);
    }
    for (const std::string& entry : *names) {
        const pid_t owner = TemporaryOwner(entry);
        if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
            folder.Remove(entry);
    }
}

// What a new file is made with when it takes no other's mode: what the process's mask allows.
mode_t NewFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = ::umask(022);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// A new file beside target that no one else has: ".~", the process id and a number, in hex;
// the same length whatever the target's name, so a target name of any length the folder allows
// has one. Readable by this user alone until it is given its mode.
int CreateTemporary(const HostFolder& folder, std::string& name) {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = static_cast<unsigned>(::time(nullptr)) * 2654435761u;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char text[temporaryNameSize + 1];
        std::snprintf(text, sizeof text, ".~%08x%08x", static_cast<unsigned>(::getpid()),
                      seed + 0x9E3779B9u * counter++);
        name = text;
        int fd = ::openat(folder.Descriptor(), text,
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            RecordCreate(fd, folder.PathOf(name));
            NoteEntry(folder.Path(), name, DT_REG);
        }
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

int OpenFolderNoLinks(const std::string& hostPath) {
    if (hostPath.empty() || hostPath.front() != '/' || hostPath.find("/../") != std::string::npos ||
        (hostPath.size() >= 3 && hostPath.compare(hostPath.size() - 3, 3, "/..") == 0)) {
        errno = ENOENT;
        return -1;
    }
    // One call where the kernel has it: the whole path, refused if any name on it is a link.
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long opened = ::syscall(SYS_openat2, AT_FDCWD, hostPath.c_str(), &how, sizeof how);
    if (opened >= 0)
        return static_cast<int>(opened);
    if (errno != ENOSYS && errno != EPERM)
        return -1; // a link on the way (ELOOP), a name missing, ...
    // Else each name opened in turn, none of them followed if it is a link.
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    size_t at = 1;
    while (fd >= 0 && at < hostPath.size()) {
        size_t end = hostPath.find('/', at);
        if (end == std::string::npos)
            end = hostPath.size();
        const std::string name = hostPath.substr(at, end - at);
        at = end + 1;
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            ::close(fd);
            errno = ENOENT;
            return -1;
        }
        const int next =
            ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(fd);
        fd = next;
        errno = error;
    }
    return fd;
}

HostFolder::HostFolder(const std::string& hostPath)
    : path(hostPath), fd(OpenFolderNoLinks(hostPath)) {}

HostFolder::~HostFolder() {
    if (fd >= 0)
        ::close(fd);
}

std::string HostFolder::PathOf(const std::string& name) const {
    return path == "/" ? "/" + name : path + "/" + name;
}

bool HostFolder::Sync() const {
    if (fd < 0 || ::fsync(fd) != 0)
        return false;
    RecordSyncFolder(path);
    return true;
}

bool HostFolder::Remove(const std::string& name) const {
    if (fd < 0)
        return false;
    RemoveStep(PathOf(name));
    if (!WriteFenceOpen())
        return false;
    if (::unlinkat(fd, name.c_str(), 0) != 0) {
        if (errno != ENOENT)
            return false;
        NoteNoEntry(path, name);
        return true;
    }
    NoteNoEntry(path, name);
    RecordRemove(PathOf(name));
    return true;
}

std::shared_ptr<const HostFolder> OpenFolderOf(const std::string& hostPath) {
    if (FoldersCached())
        return CachedFolder(DirectoryOf(hostPath));
    auto folder = std::make_shared<const HostFolder>(DirectoryOf(hostPath));
    if (!folder->IsOpen())
        return nullptr;
    return folder;
}

bool RemoveHostEntry(const std::string& hostPath) {
    const std::shared_ptr<const HostFolder> folder = OpenFolderOf(hostPath);
    if (!folder)
        return errno == ENOENT;
    return folder->Remove(NameOf(hostPath));
}

std::optional<FileMode> ModeOfFile(const std::string& hostPath) {
    struct stat info {};
    const std::shared_ptr<const HostFolder> folder = CachedFolder(DirectoryOf(hostPath));
    const int looked = folder ? ::fstatat(folder->Descriptor(), NameOf(hostPath).c_str(), &info, 0)
                              : ::stat(hostPath.c_str(), &info);
    if (looked != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileMode{static_cast<mode_t>(info.st_mode & 07777), info.st_uid, info.st_gid};
}

bool BeginReplace(const std::string& hostPath, Replacement& replacement,
                  const std::optional<FileMode>& like) {
    replacement = Replacement();
    replacement.hostPath = hostPath;
    replacement.name = NameOf(hostPath);
    if (replacement.name.empty() || replacement.name == "." || replacement.name == "..") {
        errno = ENOENT;
        return false;
    }
    replacement.folder = OpenFolderOf(hostPath);
    if (!replacement.folder)
        return false;
    const int at = replacement.folder->Descriptor();
    struct stat old {};
    if (::fstatat(at, replacement.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        // A link gives way to the new file; its target's permissions are the ones to keep.
        struct stat target {};
        const bool isLink = S_ISLNK(old.st_mode);
        if (isLink && ::fstatat(at, replacement.name.c_str(), &target, 0) == 0 &&
            S_ISREG(target.st_mode))
            old = target;
        if (!isLink && !S_ISREG(old.st_mode)) {
            errno = EISDIR; // never put a file in the place of a folder or a device
            return false;
        }
        replacement.keepMode = S_ISREG(old.st_mode);
        replacement.mode = {static_cast<mode_t>(old.st_mode & 07777), old.st_uid, old.st_gid};
    } else if (errno != ENOENT) {
        return false;
    }
    if (like) {
        replacement.keepMode = true;
        replacement.mode = *like;
    }
    RemoveLeftTemporaries(*replacement.folder);
    replacement.fd = CreateTemporary(*replacement.folder, replacement.temporaryName);
    replacement.temporary = replacement.folder->PathOf(replacement.temporaryName);
    return replacement.fd >= 0;
}

int CloseReplacement(Replacement& replacement, bool sync) {
    int fd = replacement.fd;
    replacement.fd = -1;
    int error = !sync || ::fsync(fd) == 0 ? 0 : errno;
    if (error == 0 && sync)
        RecordSync(fd);
    if (error == 0) {
        FileMode mode = replacement.mode;
        // The program never changes its user or group.
        static const uid_t user = ::geteuid();
        static const gid_t group = ::getegid();
        if (!replacement.keepMode)
            mode = {NewFileMode(), user, group};
        // The owner stays only where we may give the file away (as root); else it becomes ours.
        // Given away, the mode is set after, since a change of owner clears set-id bits.
        if (mode.owner != user || mode.group != group)
            (void)!::fchown(fd, mode.owner, mode.group);
        if (::fchmod(fd, mode.mode) != 0)
            error = errno;
    }
    RecordClose(fd);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        replacement.folder->Remove(replacement.temporaryName);
    return error;
}

int PutReplacement(Replacement& replacement) {
    RenameStep(replacement.hostPath);
    if (!WriteFenceOpen())
        return ENOLCK; // the temporary stays: the lock's new holder may need it
    const int at = replacement.folder->Descriptor();
    if (::renameat(at, replacement.temporaryName.c_str(), at, replacement.name.c_str()) != 0) {
        const int error = errno;
        replacement.folder->Remove(replacement.temporaryName);
        return error;
    }
    NoteNoEntry(replacement.folder->Path(), replacement.temporaryName);
    NoteEntry(replacement.folder->Path(), replacement.name, DT_REG);
    RecordRename(replacement.temporary, replacement.hostPath);
    return 0;
}

int FinishReplace(Replacement& replacement) {
    if (int error = CloseReplacement(replacement); error != 0)
        return error;
    if (int error = PutReplacement(replacement); error != 0)
        return error;
    replacement.folder->Sync();
    return 0;
}

void AbandonReplace(Replacement& replacement) {
    if (replacement.fd < 0)
        return;
    RecordClose(replacement.fd);
    ::close(replacement.fd);
    replacement.fd = -1;
    replacement.folder->Remove(replacement.temporaryName);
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
