// The drive table and path resolution.
#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/drives_p.h"

#include "platform/win/kernel/dos_path_p.h"
#include "platform/win/kernel/host_fs_p.h"
#include "platform/win/kernel/oem.h"
#include "platform/win/kernel/text.h"

#include <array>
#include <cerrno>
#include <vector>

namespace win {
namespace {

using detail::DosPath;

// Maps drive letters and server volumes onto host folders and turns the program's paths into host
// paths. Resolve converts a path to UTF-8 and has it parsed, Locate gives it a root and a list of
// names, and Walk matches those names against the host one by one. One process-wide table holds
// the drives, their current directories, the current drive and the resolver, so what a relative
// path means depends on earlier ChangeDrive and ChangeDirectory calls. ProgramPathOfHostFile goes
// the other way, from a host file to a drive path.
constexpr int driveC = 3;

// Drives are numbered from 1 in current and in the functions' arguments, but the arrays start at
// 0, hence the "drive - 1" at every access. An empty realRoots entry means the root has not been
// found yet.
struct DriveTable {
    std::array<DriveInfo, 26> drives;
    // Each drive's root with its links followed, found when the drive is set (or, when it was not
    // there then, at the first path that finds it): a path's resolution starts from it.
    std::array<std::string, 26> realRoots;
    int current = driveC;
    uint16_t errorMode = 0;
    VolumeResolver resolver;
};

bool InRange(int drive) {
    return drive >= 1 && drive <= 26;
}

std::string JoinDos(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += "\\" + name;
    return out.empty() ? "\\" : out;
}

// "\PUBLIC\DOS" from whatever separators and dots were given; the root when it climbs out.
std::string NormalDirectory(const std::string& directory) {
    auto names = detail::ApplyNames({}, detail::SplitNames(directory));
    return JoinDos(names ? *names : std::vector<std::string>{});
}

// Leaves errorMode and resolver alone, so ResetDrives keeps both. C:'s real root stays empty until
// Locate first needs it.
void StartUp(DriveTable& table) {
    table.drives = {};
    table.realRoots = {};
    DriveInfo& c = table.drives[driveC - 1];
    c.kind = DriveKind::Fixed;
    c.hostRoot = "/";
    // C: is the host's root, so the host's working directory is C:'s current directory: the
    // program finds the files of the folder it was started in, as on the workstation.
    c.currentDirectory = NormalDirectory(detail::HostWorkingDirectory());
    table.current = driveC;
}

DriveTable& Table() {
    static DriveTable table = [] {
        DriveTable t;
        StartUp(t);
        return t;
    }();
    return table;
}

// The character after the root must be '/', otherwise "/srv/ab" would count as lying within
// "/srv/a".
bool Within(const std::string& root, const std::string& path) {
    if (root == "/")
        return true;
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

// The host's root already ends in '/', so it gets no second one.
std::string JoinHost(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// A path taken apart and placed: the host folder it starts from and the names below it.
struct Located {
    int drive = 0; // 0 for a server's volume
    std::string root;
    std::string realRoot; // root with its links followed, when already known
    std::vector<std::string> names;
};

// The root's host path with every link followed, when it is a folder.
std::optional<std::string> RealRoot(const std::string& root) {
    std::optional<std::string> real = detail::RealPath(root);
    if (!real || !detail::IsDirectory(*real))
        return std::nullopt;
    return real;
}

std::optional<Located> Locate(const DosPath& path) {
    DriveTable& table = Table();
    Located out;
    std::vector<std::string> base;
    if (path.base == DosPath::Base::Server) {
        if (!table.resolver)
            return std::nullopt;
        std::optional<std::string> root = table.resolver(path.server, path.volume);
        if (!root)
            return std::nullopt;
        out.root = *root;
        out.realRoot = *root; // the resolver has followed its links
    } else {
        out.drive = path.base == DosPath::Base::Drive ? path.drive : table.current;
        if (!InRange(out.drive))
            return std::nullopt;
        const DriveInfo& info = table.drives[out.drive - 1];
        if (info.kind == DriveKind::Free)
            return std::nullopt;
        out.root = info.hostRoot;
        // A reference into the table, so a root found here is kept for later paths. A failed
        // search leaves it empty and the next path tries again.
        std::string& realRoot = table.realRoots[out.drive - 1];
        if (realRoot.empty())
            realRoot = RealRoot(info.hostRoot).value_or("");
        if (realRoot.empty())
            return std::nullopt;
        out.realRoot = realRoot;
        if (!path.fromRoot)
            base = detail::SplitNames(info.currentDirectory);
    }
    // Dots are worked out on the text before any link is followed, so ".." after a link's name
    // takes back that name and does not lead to the parent of the link's target.
    auto names = detail::ApplyNames(std::move(base), path.names);
    if (!names)
        return std::nullopt;
    out.names = std::move(*names);
    return out;
}

struct Resolved {
    std::string hostPath;
    std::vector<std::string> names;    // as the host spells them, new ones as given
    std::optional<struct stat> status; // of hostPath, when the walk looked at it last
    bool there = false;                // the last name was found, not as a link
    bool absent = false;               // a name was not found: what the path names is not there
};

// Walks the names down from root, matching each against the host without regard to case. A
// link is followed only when it stays inside root; one that leads out, or nowhere, refuses the
// whole path, since what it names could not be checked.
std::optional<Resolved> Walk(const Located& located, bool followLast) {
    std::optional<std::string> root =
        located.realRoot.empty() ? RealRoot(located.root) : located.realRoot;
    if (!root)
        return std::nullopt;
    Resolved out;
    out.hostPath = *root;
    bool onHost = true;
    out.absent = false;
    for (const std::string& name : located.names) {
        out.status.reset();
        out.there = false;
        std::optional<detail::FoundEntry> entry;
        if (onHost)
            entry = detail::FindEntry(out.hostPath, name);
        if (!entry) {
            onHost = false;
            out.absent = true;
            out.hostPath = JoinHost(out.hostPath, name);
            out.names.push_back(name);
            continue;
        }
        std::string candidate = JoinHost(out.hostPath, entry->name);
        const bool last = &name == &located.names.back();
        if ((followLast || !last) && entry->link) {
            std::optional<std::string> target = detail::RealPath(candidate);
            if (!target || !Within(*root, *target))
                return std::nullopt;
            candidate = *target;
        }
        out.hostPath = candidate;
        out.names.push_back(std::move(entry->name));
        out.status = last && !entry->link ? entry->status : std::nullopt;
        out.there = last && !entry->link;
    }
    return out;
}

// toUtf8 is the code page the path came in, OEM for ChangeDirectory and ANSI for the file paths.
// drive is written once the path is located, so it can be set even when Walk then refuses the
// path; 0 stands for a server's volume.
std::optional<Resolved> Resolve(const std::string& path, std::string (*toUtf8)(std::string_view),
                                int* drive = nullptr, bool followLast = true) {
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    std::optional<DosPath> parsed = detail::ParseDosPath(toUtf8(path));
    if (!parsed)
        return std::nullopt;
    std::optional<Located> located = Locate(*parsed);
    if (!located)
        return std::nullopt;
    if (drive)
        *drive = located->drive;
    return Walk(*located, followLast);
}

} // namespace

// A root that is not there does not refuse the drive: the real root is stored empty and Locate
// looks for it again later.
void SetDrive(int drive, const DriveInfo& info) {
    if (!InRange(drive))
        return;
    if (info.kind == DriveKind::Free) {
        FreeDrive(drive);
        return;
    }
    SetDrive(drive, info, RealRoot(info.hostRoot).value_or(""));
}

// Takes realRoot on trust from the caller and does not look at the host, so it must have its links
// followed already: Walk measures every link's target against it.
void SetDrive(int drive, const DriveInfo& info, const std::string& realRoot) {
    if (!InRange(drive))
        return;
    if (info.kind == DriveKind::Free) {
        FreeDrive(drive);
        return;
    }
    DriveInfo& slot = Table().drives[drive - 1];
    slot = info;
    slot.currentDirectory = NormalDirectory(info.currentDirectory);
    Table().realRoots[drive - 1] = realRoot;
}

// The current drive is not changed, even when it is the one freed.
void FreeDrive(int drive) {
    if (InRange(drive)) {
        Table().drives[drive - 1] = DriveInfo{};
        Table().realRoots[drive - 1].clear();
    }
}

DriveInfo DriveAt(int drive) {
    return InRange(drive) ? Table().drives[drive - 1] : DriveInfo{};
}

void ResetDrives() {
    StartUp(Table());
}

// driveIndex counts from 0 here, unlike the other functions: 2 is C:, which is drive 3 in the
// table.
uint16_t GetDriveType(int driveIndex) {
    switch (DriveAt(driveIndex + 1).kind) {
    case DriveKind::Removable:
        return DRIVE_REMOVABLE;
    case DriveKind::Fixed:
        return DRIVE_FIXED;
    case DriveKind::Remote:
        return DRIVE_REMOTE;
    case DriveKind::Free:
        break;
    }
    return 0;
}

uint16_t SetErrorMode(uint16_t mode) {
    uint16_t previous = Table().errorMode;
    Table().errorMode = mode;
    return previous;
}

int GetCurrentDrive() {
    return Table().current;
}

int ChangeDrive(int drive) {
    if (DriveAt(drive).kind == DriveKind::Free)
        return -1;
    Table().current = drive;
    return 0;
}

// bufferSize includes the terminating zero: "C:\PUBLIC" has 9 characters and needs 10. The length
// is measured after the conversion to OEM, and directory is left empty on failure.
bool GetCurrentDirectory(std::string& directory, size_t bufferSize) {
    directory.clear();
    DriveInfo info = DriveAt(GetCurrentDrive());
    if (info.kind == DriveKind::Free)
        return false;
    std::string text = std::string(1, static_cast<char>('A' + GetCurrentDrive() - 1)) + ":" +
                       OemFromUtf8(info.currentDirectory);
    if (text.size() + 1 > bufferSize)
        return false;
    directory = std::move(text);
    return true;
}

// Changes the directory of the drive the path names and leaves the current drive as it is. A
// server's volume has no slot to remember a directory in, so drive 0 is refused.
int ChangeDirectory(const std::string& path) {
    int drive = 0;
    std::optional<Resolved> resolved = Resolve(path, Utf8FromOem, &drive);
    if (!resolved || drive == 0 || !detail::IsDirectory(resolved->hostPath))
        return -1;
    // The names come from Walk, so the directory is stored in the host's spelling, whatever case
    // the caller typed.
    Table().drives[drive - 1].currentDirectory = JoinDos(resolved->names);
    return 0;
}

void SetVolumeResolver(VolumeResolver resolver) {
    Table().resolver = std::move(resolver);
}

std::optional<std::string> ResolvePath(const std::string& path) {
    std::optional<Resolved> resolved = Resolve(path, Utf8FromAnsi);
    if (!resolved)
        return std::nullopt;
    return resolved->hostPath;
}

std::optional<std::string> detail::ResolvePathLooking(const std::string& path,
                                                      std::optional<struct stat>& status) {
    // Resolved before status is cleared; status stays empty for a new file, a root or a link, and
    // the caller then has to look for itself.
    std::optional<Resolved> resolved = Resolve(path, Utf8FromAnsi);
    status.reset();
    if (!resolved)
        return std::nullopt;
    status = resolved->status;
    return resolved->hostPath;
}

bool PathExists(const std::string& path) {
    std::optional<Resolved> resolved = Resolve(path, Utf8FromAnsi);
    if (!resolved)
        return false;
    // The walk found the last name as it is spelt on the host, unless it was a link (then
    // resolved to its target) or not there.
    if (resolved->there)
        return true;
    if (resolved->absent)
        return false;
    struct stat info {};
    return ::stat(resolved->hostPath.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// Names the entry itself, so a link as the last name is not followed, though links above it are. A
// path that comes down to the root has no entry and gives nothing.
std::optional<std::string> ResolveEntryPath(const std::string& path) {
    std::optional<Resolved> resolved = Resolve(path, Utf8FromAnsi, nullptr, false);
    if (!resolved || resolved->names.empty())
        return std::nullopt;
    return resolved->hostPath;
}

std::optional<std::string> ProgramPathOfHostFile(const std::string& hostPath) {
    std::string path = Utf8FromAnsi(hostPath);
    if (path.empty() || path.find('\0') != std::string::npos)
        return std::nullopt;
    if (path.front() != '/') {
        const std::string here = detail::HostWorkingDirectory();
        if (here.empty())
            return std::nullopt;
        path = JoinHost(here, path);
    }
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.find_last_of('/');
    const std::string name = path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    // Links are followed in the folder part alone, and the last name is joined on as written, so
    // the file need not exist. For "/x" the folder part would be empty, hence the "/".
    std::optional<std::string> folder = detail::RealPath(slash == 0 ? "/" : path.substr(0, slash));
    if (!folder || !detail::IsDirectory(*folder))
        return std::nullopt;
    const std::string file = JoinHost(*folder, name);
    int best = 0;
    std::string bestRoot;
    for (int drive = 1; drive <= 26; ++drive) {
        const DriveInfo& info = Table().drives[drive - 1];
        // Remote drives are passed over, so a file below one is named through a removable or fixed
        // drive whose root also holds it, or not at all.
        if (info.kind != DriveKind::Removable && info.kind != DriveKind::Fixed)
            continue;
        std::optional<std::string> root = detail::RealPath(info.hostRoot);
        // The longest root wins: with C: on "/" and D: on "/srv/data", "/srv/data/a/b" becomes
        // "D:\a\b". Of two equal roots the lower letter stays, since a later one must be strictly
        // longer.
        if (root && Within(*root, file) && *root != file &&
            (best == 0 || root->size() > bestRoot.size())) {
            best = drive;
            bestRoot = *root;
        }
    }
    if (best == 0)
        return std::nullopt;
    // The root "/" is itself the separator, so one character is dropped; any other root is
    // followed by a '/' that has to go as well.
    std::string below = bestRoot == "/" ? file.substr(1) : file.substr(bestRoot.size() + 1);
    for (char& c : below)
        if (c == '/')
            c = '\\';
    return AnsiFromUtf8(std::string(1, static_cast<char>('A' + best - 1)) + ":\\" + below);
}

} // namespace win
