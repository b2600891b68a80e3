// The file object on POSIX descriptors.
#include "platform/win/kernel/file.h"

#include "platform/win/kernel/crash_hook_p.h"
#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/file_calls_p.h"
#include "platform/win/kernel/folder_cache_p.h"
#include "platform/win/kernel/host_fs_p.h"
#include "platform/win/kernel/host_replace_p.h"
#include "platform/win/kernel/write_fence.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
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

// Reads until count bytes came or the file ended.
unsigned ReadFully(int fd, char* out, size_t count, const std::string& fileName) {
    size_t total = 0;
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
        total += static_cast<size_t>(n);
    }
    return static_cast<unsigned>(total);
}

void WriteFully(int fd, const char* in, size_t count, const std::string& fileName) {
    detail::WriteStep(fd, in, count);
    if (!detail::WriteFenceOpen())
        throw FileError(CauseOfTransfer(ENOLCK), fileName, ENOLCK);
    detail::NoteContentChange(); // a file the layer may have read is written in place
    size_t total = 0;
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
        total += static_cast<size_t>(n);
    }
}

} // namespace

struct File::Pending {
    detail::Replacement replacement;
    std::optional<FileError> failed; // a write that failed: the file is never put in place
};

// A regular file's bytes pass through here, so that the host sees large reads and writes
// whatever sizes the program asks for (a copy in blocks of 256 bytes is a few calls a file).
struct File::Block {
    std::unique_ptr<char[]> bytes{new char[kFileBlockSize]};
    size_t begin = 0, end = 0; // read ahead and not given yet
    size_t waiting = 0;        // written by the program, not yet by the host
};

File::File() = default;

File::File(const std::string& path, unsigned flags) {
    Open(path, flags);
}

File::~File() {
    Discard();
    CloseQuietly();
}

// Drops a replacement that was not closed: the old file stays.
void File::Discard() {
    if (!pending)
        return;
    detail::AbandonReplace(pending->replacement);
    pending.reset();
    block.reset();
    fd = -1;
}

// Closes without a word: what waits in the block is still written, its failure lost.
void File::CloseQuietly() {
    if (fd >= 0) {
        try {
            WriteOut();
        } catch (const FileError&) {
        }
        detail::RecordClose(fd);
        ::close(fd);
    }
    RemoveOpenFile(shareEntry);
    block.reset();
    fd = -1;
    shareEntry = -1;
}

void File::Open(const std::string& path, unsigned flags) {
    Discard();
    CloseQuietly();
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
    if (create && S_ISREG(info.st_mode))
        detail::NoteEntry(detail::DirectoryOf(*host), detail::NameOf(*host), DT_REG);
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
    if (S_ISREG(info.st_mode))
        block = std::make_unique<Block>();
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
    block = std::make_unique<Block>();
}

unsigned File::Read(void* buffer, unsigned count) {
    if (fd < 0)
        throw FileError(FileError::invalidFile, fileName);
    if (accessMode == modeWrite)
        throw FileError(FileError::accessDenied, fileName);
    char* out = static_cast<char*>(buffer);
    if (!block)
        return ReadFully(fd, out, count, fileName);
    WriteOut();
    unsigned total = 0;
    while (total < count) {
        if (block->begin == block->end) {
            // A read as large as a block goes straight to the caller's buffer.
            if (count - total >= kFileBlockSize)
                return total + ReadFully(fd, out + total, count - total, fileName);
            block->begin = 0;
            block->end = ReadFully(fd, block->bytes.get(), kFileBlockSize, fileName);
            if (block->end == 0)
                break;
        }
        const size_t n = std::min<size_t>(count - total, block->end - block->begin);
        std::memcpy(out + total, block->bytes.get() + block->begin, n);
        block->begin += n;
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
    if (!block) {
        WriteFully(fd, in, count, fileName);
        return;
    }
    DropAhead();
    if (block->waiting + count > kFileBlockSize)
        WriteOut();
    if (count >= kFileBlockSize) {
        Put(in, count);
        return;
    }
    std::memcpy(block->bytes.get() + block->waiting, in, count);
    block->waiting += count;
}

void File::WriteOut() {
    if (!block || block->waiting == 0)
        return;
    const size_t n = std::exchange(block->waiting, 0);
    Put(block->bytes.get(), n);
}

void File::Put(const char* in, size_t count) {
    try {
        WriteFully(fd, in, count, fileName);
    } catch (const FileError& error) {
        if (pending)
            pending->failed = error;
        throw;
    }
}

void File::DropAhead() {
    if (block->begin < block->end)
        ::lseek(fd, -static_cast<off_t>(block->end - block->begin), SEEK_CUR);
    block->begin = block->end = 0;
}

unsigned long long File::GetLength() const {
    struct stat info {};
    if (fd < 0)
        throw FileError(FileError::invalidFile, fileName);
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        throw FileError(FileError::hardIO, fileName, error);
    }
    unsigned long long length = static_cast<unsigned long long>(info.st_size);
    if (block && block->waiting > 0) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at >= 0)
            length = std::max(length, static_cast<unsigned long long>(at) + block->waiting);
    }
    return length;
}

void File::Close() {
    if (pending) {
        try {
            WriteOut();
        } catch (const FileError&) {
        }
        if (std::optional<FileError> failed = pending->failed) {
            Discard(); // part of it never reached the disk: the old file stays
            throw *failed;
        }
        block.reset();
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
    std::optional<FileError> unwritten;
    try {
        WriteOut();
    } catch (const FileError& error) {
        unwritten = error;
    }
    block.reset();
    int handle = fd;
    fd = -1;
    RemoveOpenFile(shareEntry);
    shareEntry = -1;
    detail::RecordClose(handle);
    // The descriptor is gone after close() whatever it answers, so EINTR is not retried.
    if (::close(handle) != 0 && errno != EINTR && !unwritten) {
        int error = errno;
        throw FileError(CauseOfTransfer(error), fileName, error);
    }
    if (unwritten)
        throw *unwritten;
}

} // namespace win
