// The workstation file (NET.CFG): which servers the network has and where their folders are,
// the default connection, the attached servers, the drive letters in use at start-up.
//
//     [Workstation]
//     DefaultServer=SALES        ; absent or empty: no default connection
//     Attached=SALES,ENG         ; servers with a connection; the default one always is
//     CurrentDrive=A             ; optional
//     SemaphoreLease=60          ; seconds; optional, 60 when absent
//     ConfigPreview=No           ; Yes or No; optional, Yes when absent
//     [Servers]
//     SALES=network/SALES        ; bindery order is the order of these lines
//     [Drives]
//     A=removable disk           ; local drive: removable or fixed, then its host folder
//     F=SALES/SYS:\              ; a drive mapped at login (remote)
//
// Section and key names are compared without regard to case, blanks around names and values are
// dropped, and ';' at the start of a line or after a blank begins a comment. Anything else is an
// error with its line number: an unknown section or key, a key twice, a name no [Servers] line
// gives, a remote drive on a server that is not attached. Folders are kept as written; the
// client reads relative ones from the file's folder. The parser touches no file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace netware {

struct ServerLine {
    std::string name;
    std::string folder;
    int line = 0;
};

enum class DriveLineKind { Removable, Fixed, Remote };

struct DriveLine {
    int drive = 0; // 1 = A
    DriveLineKind kind = DriveLineKind::Fixed;
    std::string folder;    // local drives
    std::string server;    // remote drives, with the server's name as [Servers] spells it
    std::string volume;    // remote drives
    std::string directory; // remote drives: the directory below the volume, as written
    int line = 0;
};

struct WorkstationFile {
    std::string defaultServer; // as [Servers] spells it; empty: none
    int defaultServerLine = 0;
    std::vector<std::string> attached; // as [Servers] spells them, the default one included
    int currentDrive = 0;              // 0: not given
    int currentDriveLine = 0;
    long long semaphoreLease = 60;   // seconds, 1 to 86400
    bool configPreview = true;       // Config shows its preview before question 1052
    std::vector<ServerLine> servers; // in file order
    std::vector<DriveLine> drives;   // in file order
};

struct WorkstationFileError {
    int line = 0; // 1 = the first line
    std::string message;
};

// Parses the text of a workstation file. Nothing, with error filled, when it is malformed.
std::optional<WorkstationFile> ParseWorkstationFile(std::string_view text,
                                                    WorkstationFileError& error);

} // namespace netware
