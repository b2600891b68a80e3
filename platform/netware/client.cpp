// The NetWare client over a network of folders.
#include "platform/netware/client.h"

#include "platform/netware/lease_renewer.h"
#include "platform/netware/network_path.h"
#include "platform/netware/semaphore_file.h"
#include "platform/netware/workstation_file.h"
#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/folder_cache.h"
#include "platform/win/kernel/host_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace netware {
namespace {

// A server's object id is this base plus its index in Client::servers, so the first server is
// 0x01000001 and the third 0x01000003.
constexpr uint32_t kFirstObjectId = 0x01000001;
// Passed in objectId to begin a scan. It has to be told apart before any arithmetic, because as an
// ordinary id it would lie past the last server.
constexpr uint32_t kScanFromStart = 0xFFFFFFFF;

// A volume as it was found: the entry of the server's folder that names it and where it leads.
struct Volume {
    fs::path folder; // the server folder's entry, as spelled there
    fs::path real;   // links followed
    bool link = false;
    dev_t device = 0; // of the entry, while it is a folder and no link
    ino_t inode = 0;
    unsigned long stretch = 0; // the file layer's stretch of cached folders it was seen in
};

// A server is known by its place in Client::servers: the connection id is the index plus one and
// the bindery id is counted from the index too. Reordering the list while the client runs would
// make ids held by callers mean other servers.
struct Server {
    std::string name;
    fs::path folder; // canonical
    bool attached = false;
    // Volumes found so far by the names they were asked by. Every path and mapping on the server
    // starts from one, so each is looked for once and trusted while its entry is the same folder;
    // a volume that is a link is followed again each time, since its target may have moved.
    mutable std::map<std::string, Volume> volumes;
};

// What is needed to stop renewing and to close a semaphore. The folder is a copy, so it can still
// be used when the server list has been cleared.
struct HeldSemaphore {
    uint16_t connection = 0;
    std::string name;
    std::string folder;
};

struct Client {
    bool started = false;
    // Why there is no workstation file, said once when the program first asks for the network.
    std::string missingFile;
    WorkstationFileProblem problem;
    std::string filePath; // the workstation file read, in full; empty: none
    // What is wrong with the file, said on standard error at the first operation: a program
    // that names another file before it asks for anything (StartupWith) never shows it.
    std::string complaint;
    std::vector<Server> servers;
    mutable int lastFound = -1; // the server last found by name: a run asks for one many times
    int defaultServer = -1;
    bool configPreview = true;
    std::map<uint32_t, HeldSemaphore> semaphores;
    uint32_t nextSemaphoreHandle = 1; // never reset, so a stale handle never comes back
};

Client& TheClient() {
    static Client client;
    return client;
}

Client& Started() {
    Client& client = TheClient();
    if (!client.started)
        Startup();
    if (!client.complaint.empty()) {
        std::cerr << client.complaint;
        client.complaint.clear();
    }
    return client;
}

// Copies what fits and ends it with a NUL: with a size of 48, at most 47 characters are kept. The
// size must be at least 1, since size - 1 would wrap round at 0. A null buffer means the caller
// does not want the text.
void CopyOut(char* buffer, size_t size, const std::string& text) {
    if (!buffer)
        return;
    size_t count = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

int FindServer(const Client& client, std::string_view name) {
    const int last = client.lastFound;
    if (last >= 0 && static_cast<size_t>(last) < client.servers.size() &&
        EqualNoCase(client.servers[last].name, name))
        return last;
    for (size_t i = 0; i < client.servers.size(); ++i) {
        if (EqualNoCase(client.servers[i].name, name)) {
            client.lastFound = static_cast<int>(i);
            return client.lastFound;
        }
    }
    return -1;
}

// Connection ids start at 1, so that 0 can stand for no connection: index 0 gives 1, while -1 or a
// server that is not attached gives 0.
uint16_t ConnectionOf(const Client& client, int server) {
    return server >= 0 && client.servers[server].attached ? static_cast<uint16_t>(server + 1) : 0;
}

// The reverse of ConnectionOf. The range is tested before indexing, as the id comes from the
// caller, and a listed server that is not attached counts as no connection.
const Server* ServerOfConnection(const Client& client, uint16_t connection) {
    if (connection == 0 || connection > client.servers.size())
        return nullptr;
    const Server& server = client.servers[connection - 1];
    return server.attached ? &server : nullptr;
}

// A semaphore this client holds open through connection: its server and its entry, or the
// failure code (INVALID_CONNECTION, INVALID_SEMAPHORE).
struct HeldOnServer {
    const Server* server = nullptr;
    // To be used only when failure is SUCCESSFUL; otherwise it is unset, the end of the map, or an
    // entry of another connection.
    std::map<uint32_t, HeldSemaphore>::iterator held;
    uint16_t failure = SUCCESSFUL;
};

HeldOnServer FindHeldSemaphore(Client& client, uint16_t connection, uint32_t semaphoreHandle) {
    HeldOnServer found;
    found.server = ServerOfConnection(client, connection);
    if (!found.server) {
        found.failure = INVALID_CONNECTION;
        return found;
    }
    found.held = client.semaphores.find(semaphoreHandle);
    // The end has to be tested first, since the second half reads the entry. A handle opened
    // through another connection is refused like an unknown one.
    if (found.held == client.semaphores.end() || found.held->second.connection != connection)
        found.failure = INVALID_SEMAPHORE;
    return found;
}

// The entry of folder whose name equals name without regard to case (the exact spelling
// first), if it is a directory. Only real entries are candidates, so "." or ".." never match.
std::optional<fs::path> MatchDirectory(const fs::path& folder, std::string_view name,
                                       bool* link = nullptr) {
    std::error_code error;
    if (link)
        *link = false;
    // The name as spelled is the usual case and needs no listing.
    const fs::path exact = folder / name;
    // The status is that of the entry itself, so a link is seen as a link and can be reported to
    // the caller, who must then check where it leads.
    const fs::file_status own = fs::symlink_status(exact, error);
    if (!error && !fs::is_symlink(own) && !name.empty() && name != "." && name != "..") {
        // A plain file of this spelling does not end the search: a directory whose name differs in
        // case may still match in the listing below.
        if (fs::is_directory(own))
            return exact;
    } else if (!error && fs::is_symlink(own) && fs::is_directory(exact, error)) {
        if (link)
            *link = true;
        return exact;
    }
    std::vector<fs::path> candidates;
    // The increment sets the error afresh, so an entry that could not be examined is passed over,
    // while a failure of the listing itself ends the loop.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (EqualNoCase(entry, name) && it->is_directory(error))
            candidates.push_back(it->path());
    }
    // The order of a listing is up to the host, so sorting makes the choice repeatable: with
    // Public and public both there, PUBLIC finds Public, as capitals sort first.
    std::sort(candidates.begin(), candidates.end());
    if (candidates.empty())
        return std::nullopt;
    if (link)
        *link = fs::is_symlink(fs::symlink_status(candidates.front(), error));
    return candidates.front();
}

bool IsValidVolumeName(std::string_view name) {
    // The size limit leaves room for the closing NUL that CopyOut writes. Refusing a leading dot
    // shuts out "." and "..", and the count of 4 makes the NUL one of the forbidden characters.
    return !name.empty() && name.size() < kVolumeNameSize && name.front() != '.' &&
           name.find_first_of("/\\:\0", 0, 4) == std::string_view::npos;
}

bool IsWithin(const fs::path& path, const fs::path& root) {
    // Whole path elements are compared, not characters, so /net/SALES2 is not within /net/SALES. A
    // path equal to the root counts as within it. Nothing is looked up on the host, so links must
    // be followed beforehand.
    auto [rootEnd, pathEnd] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end();
}

// A volume's folder: a folder of the server's folder, or a link that leads to a folder below
// it. A link out of the server's folder (VOL1 -> /) or to the server's folder itself is no
// volume, so nothing on it reaches past the server.
std::optional<Volume> FindVolume(const Server& server, std::string_view volume) {
    if (!IsValidVolumeName(volume))
        return std::nullopt;
    Volume found;
    std::optional<fs::path> folder = MatchDirectory(server.folder, volume, &found.link);
    if (!folder)
        return std::nullopt;
    found.folder = *folder;
    std::error_code error;
    // The server's folder is canonical, so a folder entry that is no link is its own real path.
    found.real = found.link ? fs::canonical(*folder, error) : *folder;
    // The equality test is needed beside IsWithin, which accepts the root itself; a link back to
    // the server's folder would otherwise pass as a volume.
    if (error || found.real == server.folder || !IsWithin(found.real, server.folder))
        return std::nullopt;
    struct stat entry {};
    // The entry's identity is kept for StillThere. If this look fails the volume is still good for
    // now, but it will be searched for again next time.
    if (!found.link && ::lstat(folder->c_str(), &entry) == 0) {
        found.device = entry.st_dev;
        found.inode = entry.st_ino;
    }
    return found;
}

// Whether a volume found earlier is still the same folder, by one look at its entry; none within
// the stretch of cached folders it was seen in, in which no one else changes the server.
bool StillThere(Volume& volume) {
    const unsigned long stretch = win::CachedStretch();
    if (stretch != 0 && volume.stretch == stretch)
        return true;
    struct stat entry {};
    if (volume.link || volume.inode == 0 || ::lstat(volume.folder.c_str(), &entry) != 0 ||
        !S_ISDIR(entry.st_mode) || entry.st_dev != volume.device || entry.st_ino != volume.inode)
        return false;
    volume.stretch = stretch;
    return true;
}

std::optional<Volume> VolumeFolder(const Server& server, std::string_view volume) {
    const std::string key(volume);
    auto known = server.volumes.find(key);
    if (known != server.volumes.end() && StillThere(known->second))
        return known->second;
    std::optional<Volume> found = FindVolume(server, volume);
    if (found) {
        found->stretch = win::CachedStretch();
        server.volumes[key] = *found;
    } else if (known != server.volumes.end())
        server.volumes.erase(known);
    return found;
}

struct ResolvedDirectory {
    fs::path host;
    fs::path real;   // host with its links followed
    std::string dos; // "\" or "\KEELVANE\NLM", as the names are spelled on the host
};

// A directory below a volume's root, each name matched without regard to case; nothing when a
// name is missing or the result (links followed) lies outside the volume.
std::optional<ResolvedDirectory> ResolveDirectory(const Volume& volume, std::string_view text) {
    std::optional<std::vector<std::string>> names = SplitDirectory(text);
    if (!names)
        return std::nullopt;
    // The walk starts at the volume's entry as named in the server's folder and goes down one
    // matched name at a time, keeping the host path and the DOS path in step.
    ResolvedDirectory result{volume.folder, {}, ""};
    // A volume that is itself a link counts as crossed from the start, because the host path then
    // runs through that link and is not yet the real one.
    bool crossedLink = volume.link;
    for (const std::string& name : *names) {
        bool link = false;
        std::optional<fs::path> next = MatchDirectory(result.host, name, &link);
        if (!next)
            return std::nullopt;
        crossedLink = crossedLink || link;
        result.host = *next;
        // The spelling comes from the host, so asking for \public where the folder is PUBLIC gives
        // \PUBLIC.
        result.dos += "\\" + next->filename().string();
    }
    // Folders that are no links cannot lead out of the volume; only a link needs following.
    result.real = result.host;
    if (crossedLink) {
        std::error_code error;
        result.real = fs::canonical(result.host, error);
        // The comparison is with the volume's real folder, since the links in the result have been
        // followed too. A link to another folder of the same volume passes; one to the host's
        // root, such as UP -> /, is refused.
        if (error || !IsWithin(result.real, volume.real))
            return std::nullopt;
    }
    if (result.dos.empty())
        result.dos = "\\";
    return result;
}

std::optional<std::string> ResolveVolume(const std::string& serverName, const std::string& volume) {
    // Reads the state as it stands and does not start the client: this is called back from the
    // drive code, with Startup having installed it.
    const Client& client = TheClient();
    int server = FindServer(client, serverName);
    if (server < 0)
        return std::nullopt;
    std::optional<Volume> found = VolumeFolder(client.servers[server], volume);
    if (!found)
        return std::nullopt;
    // The drive code gets the folder with its links followed, not the entry in the server's
    // folder.
    return found->real.string();
}

void Forget(Client& client) {
    client.servers.clear();
    client.defaultServer = -1;
    for (const auto& [handle, held] : client.semaphores)
        StopRenewing(held.folder, held.name);
    client.semaphores.clear();
    client.problem = {};
    client.filePath.clear();
    client.complaint.clear();
    client.configPreview = true;
    SetSemaphoreLease(kDefaultLeaseSeconds);
}

struct StartupError {
    // Stays 0 when no line is to blame; the message then leaves the number out.
    int line = 0;
    std::string message;
};

// Everything the workstation file sets up, checked against the host before any of it is used.
struct Workstation {
    std::vector<Server> servers;
    int defaultServer = -1;
    std::vector<std::pair<int, win::DriveInfo>> drives;
    // 0 when the file names no current drive, which leaves the choice to ChooseCurrentDrive.
    int currentDrive = 0;
};

// Builds everything in a local value and stops at the first line that does not hold, so a failure
// leaves the client and the drive table as they were.
std::optional<Workstation> Prepare(const WorkstationFile& file, const fs::path& base,
                                   StartupError& error) {
    auto fail = [&](int line, std::string message) {
        error = {line, std::move(message)};
        return std::nullopt;
    };
    Workstation workstation;
    for (const ServerLine& line : file.servers) {
        std::error_code code;
        // A relative folder is taken from the workstation file's own folder, an absolute one as it
        // is. The canonical form matters later: FindVolume and IsWithin compare against it without
        // following links again.
        fs::path folder = fs::canonical(base / line.folder, code);
        if (code || !fs::is_directory(folder, code))
            return fail(line.line,
                        "the folder " + line.folder + " of server " + line.name + " is not there");
        bool attached =
            std::find(file.attached.begin(), file.attached.end(), line.name) != file.attached.end();
        workstation.servers.push_back({line.name, folder, attached, {}});
        // The index is taken after the server was added, hence the minus one.
        if (line.name == file.defaultServer)
            workstation.defaultServer = static_cast<int>(workstation.servers.size()) - 1;
    }
    for (const DriveLine& line : file.drives) {
        // Drives count from 1 for A, so 6 gives F.
        std::string letter = std::string(1, static_cast<char>('A' + line.drive - 1)) + ":";
        win::DriveInfo info;
        if (line.kind == DriveLineKind::Remote) {
            // Found for each drive line the parser accepts, since such a line refers to a listed
            // server; the pointer is used below without a test. The list is complete by now, so
            // adding to it cannot move the server away.
            const Server* server = nullptr;
            for (const Server& candidate : workstation.servers) {
                if (candidate.name == line.server)
                    server = &candidate;
            }
            std::optional<Volume> volume = VolumeFolder(*server, line.volume);
            if (!volume)
                return fail(line.line, "drive " + letter + ": server " + line.server +
                                           " has no volume " + line.volume);
            std::optional<ResolvedDirectory> directory = ResolveDirectory(*volume, line.directory);
            if (!directory)
                return fail(line.line, "drive " + letter + ": no directory " + line.directory +
                                           " on " + line.server + "/" + line.volume);
            info.kind = win::DriveKind::Remote;
            // The drive's root is the volume and the directory is just where the drive starts, so
            // a path on it can go up as far as the volume's root. MapDrive differs: there the
            // directory itself becomes the root.
            info.hostRoot = volume->folder.string();
            info.currentDirectory = directory->dos;
            info.server = line.server;
            info.volume = volume->folder.filename().string();
        } else {
            std::error_code code;
            fs::path folder = fs::canonical(base / line.folder, code);
            if (code || !fs::is_directory(folder, code))
                return fail(line.line,
                            "the folder " + line.folder + " of drive " + letter + " is not there");
            info.kind = line.kind == DriveLineKind::Removable ? win::DriveKind::Removable
                                                              : win::DriveKind::Fixed;
            info.hostRoot = folder.string();
        }
        workstation.drives.emplace_back(line.drive, std::move(info));
    }
    workstation.currentDrive = file.currentDrive;
    return workstation;
}

// The local drive whose folder holds the host's current folder (the deepest such folder) gets
// that folder as its current directory and becomes the current drive, unless the file names one.
void ChooseCurrentDrive(int named) {
    std::error_code error;
    // If the current folder cannot be found out, the error keeps the loop below from running and
    // no local drive is chosen by folder.
    fs::path here = fs::canonical(fs::current_path(error), error);
    int best = 0;
    fs::path bestRoot;
    for (int drive = 1; !error && drive <= 26; ++drive) {
        win::DriveInfo info = win::DriveAt(drive);
        if (info.kind != win::DriveKind::Removable && info.kind != win::DriveKind::Fixed)
            continue;
        fs::path root(info.hostRoot);
        // Both roots contain the current folder, so the longer one is the deeper. With /home on D
        // and /home/work on E, a current folder of /home/work/a picks E. For equal roots the
        // earlier letter stays.
        if (IsWithin(here, root) &&
            (best == 0 || root.string().size() > bestRoot.string().size())) {
            best = drive;
            bestRoot = root;
        }
    }
    if (best != 0) {
        win::DriveInfo info = win::DriveAt(best);
        std::string directory;
        // With the root /home and the current folder /home/work/a this gives \work\a. When the two
        // are the same the relative path is ".", which is skipped, and the directory becomes "\".
        for (const fs::path& name : here.lexically_relative(bestRoot)) {
            if (name != ".")
                directory += "\\" + name.string();
        }
        info.currentDirectory = directory.empty() ? "\\" : directory;
        win::SetDrive(best, info);
    }
    // A drive named in the file wins, then the one found by folder, then 3, which is C. The found
    // drive has its current directory set in either case.
    int current = named != 0 ? named : best != 0 ? best : 3;
    win::ChangeDrive(current);
}

} // namespace

std::optional<std::string>& NamedWorkstationFile() {
    static std::optional<std::string> file;
    return file;
}

struct WorkstationFileChoice {
    fs::path path; // empty: none found
    bool netCfgEmpty = false;
    std::vector<std::string> looked; // where it was looked for, when none was found
};

// The file named by the program or by NET_CFG, otherwise the first that exists of the current
// folder's, the user's and the system's.
WorkstationFileChoice ChooseWorkstationFile() {
    WorkstationFileChoice choice;
    if (NamedWorkstationFile()) {
        choice.path = *NamedWorkstationFile();
        return choice;
    }
    const char* named = std::getenv("NET_CFG");
    if (named && *named) {
        choice.path = named;
        return choice;
    }
    choice.netCfgEmpty = named != nullptr;
    std::error_code code;
    std::vector<fs::path> places = {fs::absolute("NET.CFG", code).lexically_normal()};
    // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config && *config == '/')
        places.push_back(fs::path(config) / "changer-setup" / "NET.CFG");
    else if (home && *home == '/')
        places.push_back(fs::path(home) / ".config" / "changer-setup" / "NET.CFG");
    places.push_back(fs::path(kSystemWorkstationFile));
    for (const fs::path& place : places) {
        if (fs::exists(place, code)) {
            choice.path = place;
            return choice;
        }
        choice.looked.push_back(place.string());
    }
    return choice;
}

void Startup() {
    Client& client = TheClient();
    Forget(client);
    client.started = true;
    win::ResetDrives();
    win::SetVolumeResolver(ResolveVolume);

    const WorkstationFileChoice choice = ChooseWorkstationFile();
    const fs::path& path = choice.path;
    std::error_code code;
    const std::string fullPath = fs::absolute(path, code).lexically_normal().string();
    if (path.empty()) {
        std::string places;
        for (size_t i = 0; i < choice.looked.size(); ++i)
            places += (i == 0                          ? ""
                       : i + 1 == choice.looked.size() ? " or "
                                                       : ", ") +
                      choice.looked[i];
        client.missingFile =
            std::string(choice.netCfgEmpty ? "NET_CFG is empty" : "NET_CFG is not set") +
            " and there is no " + places;
        client.problem = {true, places, client.missingFile};
        return;
    }
    client.filePath = fullPath;
    const win::HostRead read = win::ReadOutsideFile(path.string(), win::kTextFileLimit);
    // One line on standard error, and the same reason kept for the program to show.
    auto complain = [&](int line, const std::string& reason, const std::string& prefix = "") {
        const std::string where = path.string() + (line > 0 ? ":" + std::to_string(line) : "");
        client.complaint = "netware: " + where + ": " + prefix + reason +
                           "; the workstation has no network connection\n";
        std::string sentence = (line > 0 ? "Line " + std::to_string(line) + ": " : "") + reason;
        if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z')
            sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
        if (!sentence.empty() && sentence.back() != '.')
            sentence += '.';
        // A file named or found that cannot be read is one that cannot be used: "missing" is
        // for the search that found none.
        client.problem = {false, fullPath, sentence};
    };
    if (!read.content) {
        complain(0, win::DescribeReadFailure(read, win::kTextFileLimit),
                 "cannot read the workstation file: ");
        return;
    }
    const std::string& text = *read.content;
    WorkstationFileError parseError;
    std::optional<WorkstationFile> file = ParseWorkstationFile(text, parseError);
    if (!file) {
        complain(parseError.line, parseError.message);
        return;
    }
    StartupError startupError;
    fs::path base = fs::absolute(path, code).parent_path();
    std::optional<Workstation> workstation = Prepare(*file, base, startupError);
    if (!workstation) {
        complain(startupError.line, startupError.message);
        return;
    }
    SetSemaphoreLease(file->semaphoreLease);
    client.configPreview = file->configPreview;
    client.servers = std::move(workstation->servers);
    client.defaultServer = workstation->defaultServer;
    for (const auto& [drive, info] : workstation->drives)
        win::SetDrive(drive, info);
    ChooseCurrentDrive(workstation->currentDrive);
}

void Shutdown() {
    Client& client = TheClient();
    Forget(client);
    // A later call to the client therefore starts it afresh and reads the workstation file again.
    client.started = false;
    win::ResetDrives();
    win::SetVolumeResolver(
        [](const std::string&, const std::string&) -> std::optional<std::string> {
            // With this resolver in place, server and volume names lead nowhere until the next
            // start.
            return std::nullopt;
        });
}

uint16_t GetDefaultConnectionID(uint16_t* connection) {
    const Client& client = Started();
    if (!connection)
        return BAD_PARAMETER;
    *connection = 0;
    if (client.defaultServer < 0 && !client.missingFile.empty()) {
        std::cerr << "netware: no workstation file: " << client.missingFile
                  << "; the workstation has no network connection (--net-cfg FILE or "
                     "NET_CFG=FILE names one)\n";
        TheClient().missingFile.clear();
    }
    if (client.defaultServer < 0)
        return NO_DEFAULT_CONNECTION;
    *connection = ConnectionOf(client, client.defaultServer);
    return SUCCESSFUL;
}

namespace {

char Upper(char c) {
    // Changes a to z alone, whatever the locale, so other bytes of a name are compared as they
    // are.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// '*' matches any run of characters, '?' any one; case is ignored.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
    // starP is the place of the last '*' met and starN the end of the run it covers so far. For
    // S*S and SALES, the '*' first covers nothing, then A, AL and ALE, until the last S matches
    // and both strings are used up.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // Tested before the plain comparison, so that a '*' in the pattern is a wildcard even
        // where the name has one too.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // A mismatch makes the last '*' take one character more and tries the rest again.
            // Earlier stars need no second try, since a longer run for the last one covers the
            // same cases.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end may match nothing, so SALES** still matches SALES.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

uint16_t ScanBinderyObject(uint16_t connection, const char* searchName, uint16_t objectType,
                           uint32_t* objectId, char* objectName, uint16_t* type,
                           uint8_t* hasProperties, uint8_t* flags, uint8_t* security) {
    const Client& client = Started();
    if (!searchName || !objectId || !objectName)
        return BAD_PARAMETER;
    if (!ServerOfConnection(client, connection))
        return INVALID_CONNECTION;
    // The servers are the only objects in this bindery, so a search for any other type ends at
    // once.
    if (objectType != OT_FILE_SERVER && objectType != OT_WILD)
        return NO_SUCH_OBJECT;
    // Ids ascend in bindery order, so the object after any id is the first with a greater one.
    size_t first = *objectId == kScanFromStart  ? 0
                   : *objectId < kFirstObjectId ? 0
                                                : *objectId - kFirstObjectId + 1;
    // The caller passes the id it last got to go on: 0x01000001 makes first 1, the second server.
    // Servers that are not attached are listed too, and objectId is left alone when nothing more
    // is found.
    for (size_t i = first; i < client.servers.size(); ++i) {
        const std::string& name = client.servers[i].name;
        if (!MatchesPattern(searchName, name))
            continue;
        *objectId = kFirstObjectId + static_cast<uint32_t>(i);
        CopyOut(objectName, kObjectNameSize, name);
        if (type)
            *type = OT_FILE_SERVER;
        if (hasProperties)
            *hasProperties = 0xFF;
        if (flags)
            *flags = 0x00; // static object
        if (security)
            *security = 0x40; // anyone reads, the supervisor writes
        return SUCCESSFUL;
    }
    return NO_SUCH_OBJECT;
}

uint16_t GetConnectionHandle(const char* serverName, uint16_t mode, uint16_t* connection,
                             uint16_t* unused) {
    const Client& client = Started();
    if (!serverName || !connection || mode != 0)
        return BAD_PARAMETER;
    *connection = 0;
    if (unused)
        *unused = 0;
    int server = FindServer(client, serverName);
    if (server < 0)
        return UNKNOWN_SERVER;
    // Told apart from an unknown name, so the caller can see that the server exists but has no
    // connection.
    if (!client.servers[server].attached)
        return NOT_ATTACHED;
    *connection = ConnectionOf(client, server);
    return SUCCESSFUL;
}

namespace {

uint16_t FromSemaphoreResult(SemaphoreResult result) {
    switch (result) {
    case SemaphoreResult::Done:
        return SUCCESSFUL;
    case SemaphoreResult::Full:
        return SEMAPHORE_OVERFLOW;
    case SemaphoreResult::Damaged:
        return SEMAPHORE_STATE_DAMAGED;
    case SemaphoreResult::ReadOnly:
        return NO_WRITE_PRIVILEGES;
    case SemaphoreResult::IoError:
        return SERVER_IO_FAILURE;
    default:
        return INVALID_SEMAPHORE;
    }
}

} // namespace

uint16_t OpenSemaphore(uint16_t connection, const std::string& name, int16_t initialValue,
                       uint32_t* semaphoreHandle, uint16_t* openCount) {
    Client& client = Started();
    if (!semaphoreHandle)
        return BAD_PARAMETER;
    *semaphoreHandle = 0;
    const Server* server = ServerOfConnection(client, connection);
    if (!server)
        return INVALID_CONNECTION;
    SemaphoreRecord state;
    SemaphoreResult result =
        OpenServerSemaphore(server->folder.string(), name, initialValue, state);
    if (result != SemaphoreResult::Done)
        return FromSemaphoreResult(result);
    // A handle is given out after the server has accepted the open, so a refused one leaves no
    // entry behind. Opening the same name twice gives two handles, each to be closed by itself.
    uint32_t handle = client.nextSemaphoreHandle++;
    client.semaphores[handle] = {connection, name, server->folder.string()};
    // Paired with StopRenewing, which CloseSemaphore and Forget call with the same folder and
    // name.
    RenewWhileHeld(server->folder.string(), name);
    *semaphoreHandle = handle;
    if (openCount)
        *openCount = state.openCount;
    return SUCCESSFUL;
}

namespace {

// The record of a semaphore this process opened, read from its server.
uint16_t ExamineHeldSemaphore(uint16_t connection, uint32_t semaphoreHandle,
                              SemaphoreRecord& state) {
    const HeldOnServer found = FindHeldSemaphore(Started(), connection, semaphoreHandle);
    if (found.failure != SUCCESSFUL)
        return found.failure;
    return FromSemaphoreResult(
        ExamineServerSemaphore(found.server->folder.string(), found.held->second.name, state));
}

} // namespace

uint16_t ExamineSemaphore(uint16_t connection, uint32_t semaphoreHandle, int16_t* value,
                          uint16_t* openCount) {
    SemaphoreRecord state;
    if (const uint16_t failure = ExamineHeldSemaphore(connection, semaphoreHandle, state);
        failure != SUCCESSFUL)
        return failure;
    if (value)
        *value = state.value;
    if (openCount)
        *openCount = state.openCount;
    return SUCCESSFUL;
}

uint16_t CloseSemaphore(uint16_t connection, uint32_t semaphoreHandle) {
    Client& client = Started();
    const HeldOnServer found = FindHeldSemaphore(client, connection, semaphoreHandle);
    if (found.failure != SUCCESSFUL)
        return found.failure;
    // Copied because the erase below destroys the entry, while the name is still needed to close
    // the semaphore on the server.
    std::string name = found.held->second.name;
    StopRenewing(found.held->second.folder, name);
    // The handle is gone even if the server's close fails; the failure is returned, and closing
    // again gives INVALID_SEMAPHORE.
    client.semaphores.erase(found.held);
    return FromSemaphoreResult(CloseServerSemaphore(found.server->folder.string(), name));
}

uint16_t CheckSemaphoreHold(uint16_t connection, uint32_t semaphoreHandle) {
    const HeldOnServer found = FindHeldSemaphore(Started(), connection, semaphoreHandle);
    if (found.failure != SUCCESSFUL)
        return found.failure;
    return HoldStillValid(found.held->second.folder, found.held->second.name) ? SUCCESSFUL
                                                                              : SEMAPHORE_HOLD_LOST;
}

uint16_t CheckSemaphoreLease(uint16_t connection, uint32_t semaphoreHandle) {
    const HeldOnServer found = FindHeldSemaphore(Started(), connection, semaphoreHandle);
    if (found.failure != SUCCESSFUL)
        return found.failure;
    return HoldWithinLease(found.held->second.folder, found.held->second.name)
               ? SUCCESSFUL
               : SEMAPHORE_HOLD_LOST;
}

namespace {

std::string LocalTime(long long seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[64];
    // A time that cannot be converted or does not fit is given as the plain number of seconds, so
    // the caller still gets a text.
    if (!::localtime_r(&time, &parts) ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %Z", &parts) == 0)
        return std::to_string(seconds);
    return text;
}

// The holders of a semaphore's record other than this process, the earliest first.
std::vector<SemaphoreHolderInfo> OtherHolders(const SemaphoreRecord& state) {
    std::vector<SemaphoreHolderInfo> holders;
    const SemaphoreHolder self = ThisHolder();
    std::vector<SemaphoreHolder> others;
    for (const SemaphoreHolder& holder : state.holders) {
        if (!SameHolder(holder, self))
            others.push_back(holder);
    }
    std::stable_sort(others.begin(), others.end(),
                     [](const auto& a, const auto& b) { return a.since < b.since; });
    for (const SemaphoreHolder& holder : others) {
        SemaphoreHolderInfo info;
        info.thisWorkstation = holder.host.empty() || holder.host == self.host;
        info.workstation = holder.host.empty() ? self.host : holder.host;
        info.process = holder.process;
        info.since = holder.since > 0 ? LocalTime(holder.since) : "";
        holders.push_back(std::move(info));
    }
    return holders;
}

} // namespace

uint16_t GetSemaphoreHolders(uint16_t connection, uint32_t semaphoreHandle,
                             std::vector<SemaphoreHolderInfo>& holders) {
    holders.clear();
    SemaphoreRecord state;
    if (const uint16_t failure = ExamineHeldSemaphore(connection, semaphoreHandle, state);
        failure != SUCCESSFUL)
        return failure;
    holders = OtherHolders(state);
    return SUCCESSFUL;
}

uint16_t ReadSemaphoreHolders(uint16_t connection, const std::string& name, int16_t* value,
                              uint16_t* openCount, std::vector<SemaphoreHolderInfo>& holders) {
    holders.clear();
    if (value)
        *value = 0;
    if (openCount)
        *openCount = 0;
    const Server* server = ServerOfConnection(Started(), connection);
    if (!server)
        return INVALID_CONNECTION;
    SemaphoreRecord state;
    if (const SemaphoreResult result = ExamineServerSemaphore(server->folder.string(), name, state);
        result != SemaphoreResult::Done)
        return FromSemaphoreResult(result);
    holders = OtherHolders(state);
    if (value)
        *value = state.value;
    if (openCount)
        *openCount = state.openCount;
    return SUCCESSFUL;
}

WorkstationFileProblem GetWorkstationFileProblem() {
    // Goes through Started, so asking for the problem first still reads the file.
    return Started().problem;
}

std::string GetWorkstationFilePath() {
    return Started().filePath;
}

void StartupWith(const std::string& file) {
    NamedWorkstationFile() = file;
    Startup();
}

bool ConfigPreviewWanted() {
    return Started().configPreview;
}

uint16_t GetDriveStatus(uint16_t drive, uint16_t pathFormat, uint16_t* status, uint16_t* connection,
                        char* path) {
    const Client& client = Started();
    if (status)
        *status = 0;
    if (connection)
        *connection = 0;
    // The results are cleared before any check, so after a failure the caller finds an empty path
    // and zeros, not what was there before.
    CopyOut(path, kPathSize, "");
    if (pathFormat != 0)
        return BAD_PARAMETER;
    if (drive < 1 || drive > 26)
        return INVALID_DRIVE;
    win::DriveInfo info = win::DriveAt(drive);
    if (info.kind == win::DriveKind::Free)
        return INVALID_DRIVE;
    bool remote = info.kind == win::DriveKind::Remote;
    if (status)
        *status = remote ? DRIVE_STATUS_NETWARE : DRIVE_STATUS_LOCAL;
    // Stays 0 for a local drive, and also when the drive's server is not attached.
    if (connection && remote)
        *connection = ConnectionOf(client, FindServer(client, info.server));
    std::string letter(1, static_cast<char>('A' + drive - 1));
    // A remote drive reads SALES/SYS:\PUBLIC, a local one C:\WORK.
    CopyOut(path, kPathSize,
            (remote ? info.server + "/" + info.volume : letter) + ":" + info.currentDirectory);
    return SUCCESSFUL;
}

uint16_t ParseNetworkPath(const std::string& path, char* serverName, uint16_t* connection,
                          char* volumeName, char* directory) {
    const Client& client = Started();
    CopyOut(serverName, kObjectNameSize, "");
    CopyOut(volumeName, kVolumeNameSize, "");
    CopyOut(directory, kPathSize, "");
    if (connection)
        *connection = 0;
    if (path.find('\0') != std::string::npos)
        return INVALID_PATH;
    std::optional<NetworkPath> parts = SplitNetworkPath(path);
    if (!parts)
        return INVALID_PATH;
    std::string text = parts->directory;
    // One letter with no server in front is read as a drive, so a volume with a one-letter name
    // has to be given with its server.
    if (parts->server.empty() && parts->volume.size() == 1) {
        // X:\DIR names the server and volume of drive X; a relative DIR is below its current
        // directory.
        char c = Upper(parts->volume[0]);
        if (c < 'A' || c > 'Z')
            return INVALID_PATH;
        win::DriveInfo info = win::DriveAt(c - 'A' + 1);
        if (info.kind != win::DriveKind::Remote)
            return INVALID_PATH;
        parts->server = info.server;
        parts->volume = info.volume;
        // With F at \PUBLIC, F:DOCS becomes \PUBLIC\DOCS, while F:\DOCS stays \DOCS.
        if (text.empty() || (text[0] != '\\' && text[0] != '/'))
            text = info.currentDirectory + "\\" + text;
    }
    std::optional<std::vector<std::string>> names = SplitDirectory(text);
    if (!names)
        return INVALID_PATH;
    // Put together again from its names, so slashes of either kind come out as backslashes. The
    // host is not asked whether the directory exists.
    std::string normal;
    for (const std::string& name : *names)
        normal += "\\" + name;
    // Handed out before the server is looked up, so the caller has the volume and directory even
    // with UNKNOWN_SERVER or NOT_ATTACHED.
    CopyOut(volumeName, kVolumeNameSize, parts->volume);
    CopyOut(directory, kPathSize, normal.empty() ? "\\" : normal);
    int server = parts->server.empty() ? client.defaultServer : FindServer(client, parts->server);
    if (server < 0) {
        // An unknown server is given back as typed; a known one, below, as the workstation file
        // spells it.
        CopyOut(serverName, kObjectNameSize, parts->server);
        return parts->server.empty() ? NO_DEFAULT_CONNECTION : UNKNOWN_SERVER;
    }
    CopyOut(serverName, kObjectNameSize, client.servers[server].name);
    if (!client.servers[server].attached)
        return NOT_ATTACHED;
    if (connection)
        *connection = ConnectionOf(client, server);
    return SUCCESSFUL;
}

uint16_t MapDrive(uint16_t drive, uint16_t connection, uint8_t directoryHandle,
                  const std::string& directory, uint16_t /*scope*/) {
    const Client& client = Started();
    if (drive < 1 || drive > 26)
        return INVALID_DRIVE;
    const Server* server = ServerOfConnection(client, connection);
    if (!server)
        return INVALID_CONNECTION;
    // Paths relative to a directory handle are not supported, so the handle must be 0 and the path
    // must name its volume.
    if (directoryHandle != 0)
        return BAD_DIRECTORY_HANDLE;
    // A mapping is not replaced silently: the drive has to be freed with DeleteDriveMapping first.
    if (win::DriveAt(drive).kind != win::DriveKind::Free)
        return DRIVE_IN_USE;
    std::optional<NetworkPath> parts = SplitNetworkPath(directory);
    if (!parts || directory.find('\0') != std::string::npos)
        return INVALID_PATH;
    // The path is relative to the connection's server; naming another server is refused.
    if (!parts->server.empty() && !EqualNoCase(parts->server, server->name))
        return INVALID_PATH;
    std::optional<Volume> volume = VolumeFolder(*server, parts->volume);
    if (!volume)
        return INVALID_PATH;
    // Unlike ParseNetworkPath, this needs the directory to exist on the host, since it becomes the
    // root of a drive.
    std::optional<ResolvedDirectory> resolved = ResolveDirectory(*volume, parts->directory);
    if (!resolved)
        return INVALID_PATH;
    // The mapped directory is the drive's root (its base), so "x:\" names it and nothing on
    // the drive can reach above it.
    win::DriveInfo info;
    info.kind = win::DriveKind::Remote;
    info.hostRoot = resolved->host.string();
    info.currentDirectory = "\\";
    info.server = server->name;
    info.volume = volume->folder.filename().string();
    // The drive keeps the path it was reached by, and the form with links followed is passed
    // beside it.
    win::SetDrive(drive, info, resolved->real.string());
    return SUCCESSFUL;
}

uint16_t DeleteDriveMapping(uint16_t drive, uint16_t /*scope*/) {
    // Called for its effect: the drive table has to be filled before it is looked at.
    Started();
    // Local drives are refused like free ones, so this call cannot take away a drive that leads to
    // a local folder.
    if (drive < 1 || drive > 26 || win::DriveAt(drive).kind != win::DriveKind::Remote)
        return INVALID_DRIVE;
    win::FreeDrive(drive);
    return SUCCESSFUL;
}

} // namespace netware
