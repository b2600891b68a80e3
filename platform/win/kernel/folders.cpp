// Folders on POSIX.
#include "platform/win/kernel/folders.h"

#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/folder_cache_p.h"
#include "platform/win/kernel/host_fs_p.h"
#include "platform/win/kernel/host_replace_p.h"
#include "platform/win/kernel/write_fence.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

// Makes, removes and lists folders at host paths resolved beforehand; a path that does not resolve
// ends the call. Both changes act by name on the parent's descriptor, tell the folder cache, then
// sync the parent, so a failed sync returns false although the change was made. Listing asks the
// cache while folders are cached, else the disk.
bool CreateFolder(const std::string& path) {
    std::optional<std::string> host = ResolveEntryPath(path);
    if (!host)
        return false;
    // Made in its parent opened once without links, as the files written in it are.
    const std::shared_ptr<const detail::HostFolder> parent = detail::OpenFolderOf(*host);
    if (!parent)
        return false;
    const std::string name = detail::NameOf(*host);
    if (::mkdirat(parent->Descriptor(), name.c_str(), 0777) == 0) {
        detail::NoteEntry(parent->Path(), name, DT_DIR);
        return parent->Sync();
    }
    struct stat info {};
    // The status is taken without following links, so a link to a folder gives false.
    return errno == EEXIST &&
           ::fstatat(parent->Descriptor(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(info.st_mode);
}

bool RemoveEmptyFolder(const std::string& path) {
    std::optional<std::string> host = ResolveEntryPath(path);
    if (!host || !detail::WriteFenceOpen())
        return false;
    // In its parent opened once without links, as every removal is.
    const std::shared_ptr<const detail::HostFolder> parent = detail::OpenFolderOf(*host);
    // With the parent missing the folder cannot be there either, which counts as removed.
    if (!parent)
        return errno == ENOENT;
    if (::unlinkat(parent->Descriptor(), detail::NameOf(*host).c_str(), AT_REMOVEDIR) == 0) {
        // The name leaves the parent's listing, and the folder's own cached state is dropped
        // separately.
        detail::NoteNoEntry(parent->Path(), detail::NameOf(*host));
        detail::NoteNoFolder(*host);
        return parent->Sync();
    }
    return errno == ENOENT;
}

std::optional<std::vector<std::string>> ListFolderFiles(const std::string& path) {
    std::optional<std::string> host = ResolvePath(path);
    if (!host)
        return std::nullopt;
    if (detail::FoldersCached())
        return detail::CachedNames(*host, true);
    DIR* listing = ::opendir(host->c_str());
    if (!listing)
        return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        struct stat info {};
        const std::string full = *host + "/" + entry->d_name;
        // This also drops "." and "..", which are folders, and a name gone since it was listed.
        if (::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace win
