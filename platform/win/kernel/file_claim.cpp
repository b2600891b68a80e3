// Second names of this program's own for files it takes over.
#include "platform/win/kernel/file_claim.h"

#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/file_batch.h"
#include "platform/win/kernel/folder_cache_p.h"
#include "platform/win/kernel/folders.h"
#include "platform/win/kernel/host_fs_p.h"
#include "platform/win/kernel/write_fence.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <unistd.h>

namespace win {

// Gives a file a second, temporary name by a hard link, and clears a folder of the temporaries
// other processes left. Both rest on one form of name: \".~\", eight hex digits of the process id,
// then eight more that vary. The first makes such names and the second reads the id back to tell
// its own from the rest.
std::optional<std::string> LinkAsOwnTemporary(const std::string& path) {
    const std::optional<std::string> host = ResolveEntryPath(path);
    if (!host || !detail::WriteFenceOpen())
        return std::nullopt;
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = static_cast<unsigned>(::time(nullptr)) * 40503u + 0x5bd1e995u;
    const std::string folder = detail::DirectoryOf(*host);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        // The counter is shared by all calls, and its odd multiplier gives a different suffix at
        // each step until the counter wraps.
        std::snprintf(name, sizeof name, ".~%08x%08x", static_cast<unsigned>(::getpid()),
                      seed + 0x9E3779B9u * counter++);
        const std::string linked = (folder == "/" ? "" : folder) + "/" + name;
        if (::link(host->c_str(), linked.c_str()) == 0) {
            detail::NoteEntry(folder, name, DT_REG);
            detail::SyncDirectory(folder);
            return std::string(name);
        }
        // A file system without hard links (some SMB shares): the file keeps its name, and only
        // the fence on the old run's writes guards it.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK)
            return detail::NameOf(*host);
        // A name already taken is worth another try with the next number; another error would only
        // come again.
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

int RemoveOthersTemporaries(const std::string& path) {
    const std::optional<std::vector<std::string>> names = ListFolderFiles(path);
    if (!names)
        return 0;
    char own[16];
    std::snprintf(own, sizeof own, "%08x", static_cast<unsigned>(::getpid()));
    int removed = 0;
    for (const std::string& name : *names) {
        const bool temporary =
            name.size() == 18 && name.compare(0, 2, ".~") == 0 &&
            std::all_of(name.begin() + 2, name.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
            });
        // For process 4660 own is \"00001234\", so \".~00001234deadbeef\" stays and
        // \".~00001235deadbeef\" goes. Only removals that succeed are counted.
        if (temporary && name.compare(2, 8, own) != 0 && RemoveFileAt(path + "\\" + name))
            ++removed;
    }
    return removed;
}

} // namespace win
