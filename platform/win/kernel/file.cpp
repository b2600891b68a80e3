// The file object on POSIX descriptors.
#include "platform/win/kernel/file.h"

#include "platform/win/kernel/crash_hook_p.h"
#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/file_calls_p.h"
#include "platform/win/kernel/host_fs_p.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win {
namespace {

constexpr unsigned accessMask = 0x3;
constexpr unsigned shareMask = 0x70;

// The program's open files, for the sharing rules.
struct ShareEntry {
    bool used = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool reads = false, writes = false;
    bool deniesRead = false, deniesWrite = false;
};

std::vector<ShareEntry>& OpenFiles() {
    static std::vector<ShareEntry> entries;
    return entries;
}

ShareEntry EntryFor(const struct stat& info, unsigned access, unsigned share) {
    ShareEntry entry;
    entry.used = true;
    entry.device = info.st_dev;
    entry.inode = info.st_ino;
    entry.reads = access != File::modeWrite;
    entry.writes = access != File::modeRead;
    entry.deniesRead = share == File::shareExclusive || share == File::shareDenyRead;
    entry.deniesWrite = share == File::shareExclusive || share == File::shareDenyWrite;
    return entry;
}

// The index of the new entry, or -1 when an open of the same file forbids it.
int AddOpenFile(const ShareEntry& entry) {
    auto& entries = OpenFiles();
    for (const ShareEntry& other : entries) {
        if (!other.used || other.device != entry.device || other.inode != entry.inode)
            continue;
        if ((entry.reads && other.deniesRead) || (entry.writes && other.deniesWrite) ||
            (other.reads && entry.deniesRead) || (other.writes && entry.deniesWrite))
            return -1;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].used) {
            entries[i] = entry;
            return static_cast<int>(i);
        }
    }
    entries.push_back(entry);
    return static_cast<int>(entries.size() - 1);
}

void RemoveOpenFile(int index) {
    auto& entries = OpenFiles();
    if (index >= 0 && static_cast<size_t>(index) < entries.size())
        entries[index].used = false;
}

bool ParentExists(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos)
        return true;
    std::string parent = slash == 0 ? "/" : hostPath.substr(0, slash);
    struct stat info {};
    return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A pipe opened for writing with no reader fails at once; it is refused like any pipe.
bool IsPipe(const std::string& hostPath) {
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

FileError::Cause CauseOfOpen(int error, const std::string& hostPath) {
    switch (error) {
    case ENOENT:
        return ParentExists(hostPath) ? FileError::fileNotFound : FileError::badPath;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return FileError::badPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return FileError::accessDenied;
    case EMFILE:
    case ENFILE:
        return FileError::tooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
        return FileError::diskFull;
    case EIO:
    case ENXIO:
        return IsPipe(hostPath) ? FileError::accessDenied : FileError::hardIO;
    case ENODEV:
        return FileError::hardIO;
    default:
        return FileError::generic;
    }
}

FileError::Cause CauseOfTransfer(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileError::diskFull;
    case EIO:
    case ENXIO:
        return FileError::hardIO;
    case EBADF:
        return FileError::invalidFile;
    case EISDIR:
    case EACCES:
    case EPERM:
        return FileError::accessDenied;
    default:
        return FileError::generic;
    }
}

} // namespace

struct File::Pending {
    detail::Replacement replacement;
};

File::File() = default;

File::File(const std::string& path, unsigned flags) {
    Open(path, flags);
}

File::~File() {
    Discard();
    if (fd >= 0) {
        detail::RecordClose(fd);
        ::close(fd);
    }
    RemoveOpenFile(shareEntry);
}

// Drops a replacement that was not closed: the old file stays.
void File::Discard() {
    if (!pending)
        return;
    detail::AbandonReplace(pending->replacement);
    pending.reset();
    fd = -1;
}

void File::Open(const std::string& path, unsigned flags) {
    Discard();
    if (fd >= 0) {
        detail::RecordClose(fd);
        ::close(fd);
        RemoveOpenFile(shareEntry);
        fd = -1;
        shareEntry = -1;
    }
    fileName = path;
    unsigned mode = flags & accessMask;
    unsigned share = flags & shareMask;
    if (mode > modeReadWrite || share > shareDenyNone ||
        (flags & ~(accessMask | shareMask | modeCreate | modeReplace)) != 0)
        throw FileError(FileError::generic, path);
    if ((flags & modeReplace) != 0) {
        if ((flags & modeCreate) == 0 || mode != modeWrite)
            throw FileError(FileError::generic, path);
        OpenReplacing(path);
        return;
    }
    std::optional<std::string> host = ResolvePath(path);
    if (!host)
        throw FileError(FileError::badPath, path);

    bool create = (flags & modeCreate) != 0;
    bool reads = mode != modeWrite;
    // A device is never opened to be read: its open can have effects (a tape rewinds), and a
    // read of it may never end. Only regular files are read.
    struct stat before {};
    if (reads && ::stat(host->c_str(), &before) == 0 && !S_ISREG(before.st_mode))
        throw FileError(FileError::accessDenied, path);
    // Created files are opened for reading too, whatever the access asked: the host leaves
    // emptying a file opened for reading only undefined. The access asked is still enforced.
    // Without blocking, so that a pipe cannot hold the open up for ever; DOS has no pipes in
    // its folders, so one is refused below.
    int hostFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    if (create)
        hostFlags |= O_CREAT | (mode == modeRead ? O_RDWR : mode == modeWrite ? O_WRONLY : O_RDWR);
    else
        hostFlags |= mode == modeRead ? O_RDONLY : mode == modeWrite ? O_WRONLY : O_RDWR;
    int handle = ::open(host->c_str(), hostFlags, 0666);
    if (handle < 0) {
        int error = errno;
        throw FileError(CauseOfOpen(error, *host), path, error);
    }
    struct stat info {};
    if (::fstat(handle, &info) != 0) {
        int error = errno;
        ::close(handle);
        throw FileError(FileError::hardIO, path, error);
    }
    if (S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ||
        (reads && !S_ISREG(info.st_mode))) {
        ::close(handle);
        throw FileError(FileError::accessDenied, path);
    }
    // The files the program opens to read are the server's text files; one larger than any of
    // them could be is refused rather than copied on and on.
    if (reads && !create && static_cast<unsigned long long>(info.st_size) > kLargestReadFile) {
        ::close(handle);
        throw FileError(FileError::accessDenied, path);
    }
    ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    int entry = AddOpenFile(EntryFor(info, mode, share));
    if (entry < 0) {
        ::close(handle);
        throw FileError(FileError::sharingViolation, path);
    }
    // Emptied only now, after the sharing check: a refused create leaves the file as it was.
    if (create && S_ISREG(info.st_mode) && info.st_size > 0 && ::ftruncate(handle, 0) != 0) {
        int error = errno;
        ::close(handle);
        RemoveOpenFile(entry);
        throw FileError(CauseOfTransfer(error), path, error);
    }
    if (create)
        detail::RecordCreate(handle, *host);
    fd = handle;
    accessMode = mode;
    shareEntry = entry;
}

void File::OpenReplacing(const std::string& path) {
    std::optional<std::string> host = ResolveEntryPath(path);
    if (!host)
        throw FileError(FileError::badPath, path);
    auto next = std::make_unique<Pending>();
    if (!detail::BeginReplace(*host, next->replacement)) {
        int error = errno;
        throw FileError(error == EISDIR ? FileError::accessDenied : CauseOfOpen(error, *host), path,
                        error);
    }
    fd = next->replacement.fd;
    accessMode = modeWrite;
    pending = std::move(next);
}

unsigned File::Read(void* buffer, unsigned count) {
    if (fd < 0)
        throw FileError(FileError::invalidFile, fileName);
    if (accessMode == modeWrite)
        throw FileError(FileError::accessDenied, fileName);
    char* out = static_cast<char*>(buffer);
    unsigned total = 0;
    while (total < count) {
        ssize_t n = ::read(fd, out + total, count - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int error = errno;
            throw FileError(CauseOfTransfer(error), fileName, error);
        }
        if (n == 0)
            break;
        total += static_cast<unsigned>(n);
    }
    return total;
}

void File::Write(const void* buffer, unsigned count) {
    if (fd < 0)
        throw FileError(FileError::invalidFile, fileName);
    if (accessMode == modeRead)
        throw FileError(FileError::accessDenied, fileName);
    const char* in = static_cast<const char*>(buffer);
    detail::WriteStep(fd, in, count);
    unsigned total = 0;
    while (total < count) {
        ssize_t n = ::write(fd, in + total, count - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int error = errno;
            throw FileError(CauseOfTransfer(error), fileName, error);
        }
        if (n == 0) // nothing taken and no error: the device is full
            throw FileError(FileError::diskFull, fileName);
        detail::RecordWrite(fd, in + total, static_cast<size_t>(n));
        total += static_cast<unsigned>(n);
    }
}

void File::Close() {
    if (pending) {
        std::unique_ptr<Pending> done = std::move(pending);
        fd = -1;
        if (int error = detail::FinishReplace(done->replacement); error != 0) {
            FileError::Cause cause = CauseOfTransfer(error);
            if (error == ENOENT || error == ENOTDIR || error == EROFS)
                cause = FileError::accessDenied;
            throw FileError(cause == FileError::generic ? FileError::hardIO : cause, fileName,
                            error);
        }
        return;
    }
    if (fd < 0)
        return;
    int handle = fd;
    fd = -1;
    RemoveOpenFile(shareEntry);
    shareEntry = -1;
    detail::RecordClose(handle);
    // The descriptor is gone after close() whatever it answers, so EINTR is not retried.
    if (::close(handle) != 0 && errno != EINTR) {
        int error = errno;
        throw FileError(CauseOfTransfer(error), fileName, error);
    }
}

} // namespace win
