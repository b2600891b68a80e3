// The class library's file object: open, create, read, write and close a file named in any of
// the program's path forms (see drives.h). Every failure throws a FileError by value; nothing
// else here throws.
//
// Share modes are honoured among the files this program has open, with the DOS sharing rules:
// an open fails with sharingViolation when it wants access that an open of the same file denies,
// or denies access that one of them has. Compatibility mode denies nothing. The host does not
// enforce them against other programs.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace win {

// The largest file the object opens to read without creating it: the kind it reads (the home
// file, the configuration, the stop script and their backups) is text of a few kilobytes.
inline constexpr size_t kLargestReadFile = size_t(1) << 20;

// The block in which the file object reads and writes a regular file.
inline constexpr size_t kFileBlockSize = size_t(128) << 10;

class FileError {
public:
    enum Cause {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    FileError(Cause cause, std::string fileName, int osError = 0)
        : cause(cause), fileName(std::move(fileName)), osError(osError) {}

    Cause cause;
    std::string fileName; // the path as the caller gave it
    int osError;          // the host's error number, 0 when the failure is this layer's own
};

class File {
public:
    enum OpenFlags : unsigned {
        modeRead = 0,
        modeWrite = 1,
        modeReadWrite = 2,
        shareCompat = 0,
        shareExclusive = 0x10,
        shareDenyWrite = 0x20,
        shareDenyRead = 0x30,
        shareDenyNone = 0x40,
        modeCreate = 0x1000, // creates the file, or empties the one there
        // With modeCreate and modeWrite: the file is replaced whole or not at all. The writes go
        // to a new temporary file beside it, which Close syncs and renames over the path; until
        // then (and after any failure, or a close by the destructor) the file there is as it
        // was, so a source is never emptied, even when path names it. A link at the path is
        // replaced, never written through. Temporary files of the name that a killed program
        // left are removed.
        modeReplace = 0x2000
    };

    File();
    // Opens at once; throws FileError.
    File(const std::string& path, unsigned flags);
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    // Closes without throwing; an error of the close is lost (call Close to see it).
    ~File();

    // Opens path (a file open before is closed first). Causes: badPath for a refused or
    // unreachable path, fileNotFound, accessDenied (also for a folder or a pipe, for anything
    // but a regular file when reading, and for a file larger than kLargestReadFile opened to be
    // read without modeCreate), sharingViolation,
    // tooManyOpenFiles, diskFull, hardIO; generic for flags that name no access mode.
    void Open(const std::string& path, unsigned flags);
    // Reads up to count bytes; returns how many came, 0 at the end of the file.
    unsigned Read(void* buffer, unsigned count);
    // Writes all count bytes or throws: diskFull when the disk (or the file size allowed) is
    // full, hardIO for a device error. A regular file is read and written in large blocks
    // whatever count the program asks for (kFileBlockSize): a write may wait in the object's
    // block until the block fills or the file closes, so a full disk may be told by a later
    // Write or by Close. A device is written at once.
    void Write(const void* buffer, unsigned count);
    // The file's length in bytes, writes waiting in the block included.
    unsigned long long GetLength() const;
    // Closes the file; closing a closed file does nothing. The file is closed even when this
    // throws. A replacing file is put in place here: diskFull, hardIO or accessDenied when that
    // fails, and the old file stays; so it does after any write of it failed (that error again).
    void Close();

    bool IsOpen() const { return fd >= 0; }

private:
    struct Pending; // the replacement of a file opened with modeReplace
    struct Block;   // the bytes read ahead or waiting to be written
    void Discard();
    void OpenReplacing(const std::string& path);
    void WriteOut(); // puts the bytes waiting in the block on the file; throws
    void Put(const char* bytes, size_t count);
    void DropAhead(); // gives back to the file what was read ahead, before a write
    void CloseQuietly();

    int fd = -1;
    std::unique_ptr<Block> block;
    std::unique_ptr<Pending> pending;
    unsigned accessMode = modeRead;
    int shareEntry = -1;
    std::string fileName;
};

} // namespace win
