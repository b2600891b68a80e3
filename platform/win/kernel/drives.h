// The DOS drive table of the workstation: letters A to Z, the current drive, each drive's
// current directory, and the resolution of the program's path forms to host paths.
//
// Drive numbers count from 1 = A to 26 = Z, as the run time counts them; GetDriveType takes the
// system's index, 0 = A. A drive has a host folder as its root; a path on it can never leave that
// root. At start-up drive C: is the host's root folder and the current drive, and its current
// directory is the host's working directory; every other letter is free. The NetWare client fills
// the table from the workstation file.
//
// Character sets: GetCurrentDirectory and ChangeDirectory are the run time's and speak OEM text
// (code page 437), as DOS does; ResolvePath and everything built on it take the program's ANSI
// text. Host names are UTF-8. Names match without regard to ASCII case only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace win {

enum class DriveKind { Free, Removable, Fixed, Remote };

// Results of GetDriveType, as the system gives them.
inline constexpr uint16_t DRIVE_REMOVABLE = 2;
inline constexpr uint16_t DRIVE_FIXED = 3;
inline constexpr uint16_t DRIVE_REMOTE = 4;

// The critical-error mode flag: with it set, the file functions fail without asking.
inline constexpr uint16_t SEM_FAILCRITICALERRORS = 0x0001;

struct DriveInfo {
    DriveKind kind = DriveKind::Free;
    std::string hostRoot;                // host folder that is the drive's root (UTF-8)
    std::string currentDirectory = "\\"; // DOS form below the root: "\" or "\PUBLIC\DOS"
                                         // (names as the host spells them, UTF-8)
    std::string server;                  // remote drives: the server and volume they show
    std::string volume;
};

// The table itself. SetDrive replaces what a letter had; FreeDrive makes it free again.
void SetDrive(int drive, const DriveInfo& info);
// The same, for a caller that has just found the folder: realRoot is info.hostRoot with its links
// followed, a folder, and is taken as it is.
void SetDrive(int drive, const DriveInfo& info, const std::string& realRoot);
void FreeDrive(int drive);
DriveInfo DriveAt(int drive); // a free drive's info for letters out of range
// Back to the start-up state: C: the host's root folder and current, all else free. The error
// mode and the volume resolver stay as they are. SetDrive tidies the current directory it is
// given ("PUBLIC/" becomes "\PUBLIC"; one that climbs out becomes "\").
void ResetDrives();

// The system's drive-type query: DRIVE_REMOVABLE, DRIVE_FIXED, DRIVE_REMOTE, or 0 for a
// letter that holds no drive.
uint16_t GetDriveType(int driveIndex);

// The critical-error mode; returns the previous mode. Nothing here ever asks the user to retry:
// a file function that meets a missing disk or a failing device fails at once whatever the mode,
// which is what SEM_FAILCRITICALERRORS asks for. The mode is kept and returned only.
uint16_t SetErrorMode(uint16_t mode);

// The run time's current drive (1 = A) and its change (0 on success, -1 for a free letter).
int GetCurrentDrive();
int ChangeDrive(int drive);

// The current directory with its drive, for example "C:\SETUP" or "A:\". Fails (false, the
// text left empty) when it would not fit in bufferSize bytes with its terminator.
bool GetCurrentDirectory(std::string& directory, size_t bufferSize);
// Changes the current directory of the drive the path names (the current drive when it names
// none); does not change the current drive. 0 on success, -1 when the folder does not exist or
// the path is refused (a server-qualified path included: only drives have a current directory).
int ChangeDirectory(const std::string& path);

// Server-qualified paths (SERVER/VOLUME:\DIR\FILE) reach the host through this resolver, which
// gives the host folder of a server's volume with its links followed (a path starts from it as
// given), or nothing. The NetWare client installs it.
using VolumeResolver =
    std::function<std::optional<std::string>(const std::string& server, const std::string& volume)>;
void SetVolumeResolver(VolumeResolver resolver);

// The host path (UTF-8) of a path in any of the program's forms: "k:mediasvc.cfg" (the drive's
// current directory), "A:\KVSETUP.INF", "SETUP.HLP" or "\DIR\FILE" (current drive), and
// "SERVER/VOLUME:\DIR\FILE". Each name is matched without regard to case against what is on the
// host; a name that does not exist keeps the case given. Nothing when the path is refused: a
// free drive, an unknown server or volume, an embedded NUL, a ".." that would climb above the
// root of its drive or volume, a ':' other than the drive's or volume's, or a link on the host
// that leads out of that root or to nothing. Links inside the root are followed: the result is
// the canonical host path of what exists, followed by the new names. Both '\' and '/' separate
// names; a '/' before the first ':' makes the server form.
std::optional<std::string> ResolvePath(const std::string& path);

// Whether the path names something on the host (a file, a folder, or what a link inside its
// root leads to), asked by the resolution's own look at it: no file is opened. An entry that is
// there but cannot be looked at counts as there; a path ResolvePath refuses names nothing.
bool PathExists(const std::string& path);

// As ResolvePath, but a link at the last name is not followed: the host path of the entry
// itself, for replacing what is there rather than what it points to. Nothing for a path that
// names a drive's or volume's root.
std::optional<std::string> ResolveEntryPath(const std::string& path);

// The program's path of a file the user named in the host's own form, as a shell gives it: an
// absolute host path, or one relative to the host's working directory (ANSI text, as the
// command line is). The file need not exist, its folder must. The path is on the local drive
// (removable or fixed) with the deepest root that holds the file ("C:\tmp\job.ini",
// "A:\JOB.INI"), names as the host spells them. Nothing when the folder is missing or no local
// drive holds it.
std::optional<std::string> ProgramPathOfHostFile(const std::string& hostPath);

} // namespace win
