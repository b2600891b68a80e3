// Handle-based reads over the file object.
#include "platform/win/kernel/dos_file.h"

#include "platform/win/kernel/file.h"

#include <climits>
#include <memory>
#include <vector>

namespace win {
namespace {

// Gives open files small integer handles, each an index into one process-wide table that owns the
// File objects. OpenReadShared fills a slot, ReadBytes and CloseFileHandle find it through Lookup,
// and closing empties it. File errors are caught here and come back as -1, so callers see no
// FileError.
std::vector<std::unique_ptr<File>>& Handles() {
    static std::vector<std::unique_ptr<File>> handles;
    return handles;
}

File* Lookup(int handle) {
    auto& handles = Handles();
    if (handle < 0 || static_cast<size_t>(handle) >= handles.size())
        return nullptr;
    return handles[handle].get();
}

} // namespace

int OpenReadShared(const std::string& path) {
    auto file = std::make_unique<File>();
    try {
        file->Open(path, File::modeRead | File::shareDenyNone);
    } catch (const FileError&) {
        return -1;
    }
    auto& handles = Handles();
    // The lowest empty slot is reused: with 0 and 1 open, closing 0 makes the next open return 0
    // again. A stale handle can therefore name a newer file.
    for (size_t i = 0; i < handles.size(); ++i) {
        if (!handles[i]) {
            handles[i] = std::move(file);
            return static_cast<int>(i);
        }
    }
    if (handles.size() >= static_cast<size_t>(INT_MAX))
        return -1;
    handles.push_back(std::move(file));
    return static_cast<int>(handles.size() - 1);
}

int ReadBytes(int handle, void* buffer, unsigned count) {
    File* file = Lookup(handle);
    if (!file)
        return -1;
    // The count read must fit the result.
    if (count > static_cast<unsigned>(INT_MAX))
        count = static_cast<unsigned>(INT_MAX);
    try {
        return static_cast<int>(file->Read(buffer, count));
    } catch (const FileError&) {
        return -1;
    }
}

int CloseFileHandle(int handle) {
    File* file = Lookup(handle);
    if (!file)
        return -1;
    int result = 0;
    try {
        file->Close();
    } catch (const FileError&) {
        result = -1;
    }
    // The slot is emptied even when Close failed, so a handle cannot be closed twice.
    Handles()[handle].reset();
    return result;
}

} // namespace win
