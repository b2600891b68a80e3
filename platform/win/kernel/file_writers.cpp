// Who may change a file, from the modes on its way.
#include "platform/win/kernel/file_writers.h"

#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/path_names.h"

#include <cerrno>
#include <sys/stat.h>

namespace win {
namespace {

// The program path of the root of path's drive or volume.
std::optional<std::string> RootOf(const std::string& path) {
    // \"SALES/SYS:\\SYSTEM\\kstop.ncf\" gives \"SALES/SYS:\\\", and \"C:\\DATA\\a.txt\" gives
    // \"C:\\\". A path with neither a volume nor a drive has no root, and WritersOf then gives
    // nothing.
    if (const std::optional<ServerPathNames> names = NamesOfServerPath(path))
        return names->server + "/" + names->volume + ":\\";
    if (path.size() >= 2 && path[1] == ':')
        return path.substr(0, 2) + "\\";
    return std::nullopt;
}

} // namespace

std::optional<FileWriters> WritersOf(const std::string& path) {
    const std::optional<std::string> root = RootOf(path);
    const std::optional<std::string> host = ResolvePath(path);
    const std::optional<std::string> hostRoot = root ? ResolvePath(*root) : std::nullopt;
    if (!host || !hostRoot || host->compare(0, hostRoot->size(), *hostRoot) != 0)
        return std::nullopt;
    FileWriters writers;
    std::string at = *host;
    for (bool first = true;; first = false) {
        struct stat info {};
        // A file not there yet is judged by its folders.
        const bool looked = ::lstat(at.c_str(), &info) == 0;
        // Only the path itself may be missing. A folder that cannot be looked at leaves the answer
        // unknown, so there is none.
        if (!looked && !(first && errno == ENOENT))
            return std::nullopt;
        // All zeroes read as the superuser's with no write bits, so the missing file adds nobody.
        if (!looked)
            info = {};
        if (info.st_uid != 0)
            writers.users.insert(info.st_uid);
        if ((info.st_mode & S_IWGRP) != 0)
            writers.groups.insert(info.st_gid);
        if ((info.st_mode & S_IWOTH) != 0)
            writers.everyone = true;
        // Tested after the look, so the root's own mode counts: with the root at /srv/sys, the
        // file /srv/sys/a/b is judged by itself, /srv/sys/a and /srv/sys.
        if (at.size() <= hostRoot->size() || at == "/")
            break;
        const size_t slash = at.rfind('/');
        at = slash == 0 ? "/" : at.substr(0, slash);
    }
    return writers;
}

bool ChangedOnlyByWritersOf(const std::string& source, const std::string& target) {
    const std::optional<FileWriters> from = WritersOf(source);
    const std::optional<FileWriters> to = WritersOf(target);
    if (!from || !to)
        return false;
    // The order matters: a target open to everyone accepts whatever source, and only then does a
    // source open to everyone rule the answer out. Source users {1000} and groups {50} against
    // target users {1000} and no groups gives false.
    if (to->everyone)
        return true;
    if (from->everyone)
        return false;
    for (uid_t user : from->users)
        if (!to->users.count(user))
            return false;
    for (gid_t group : from->groups)
        if (!to->groups.count(group))
            return false;
    return true;
}

} // namespace win
