// The NetWare client of the workstation: connections, the bindery, server semaphores and drive
// mappings, over a network of real folders described by the workstation file.
//
// The workstation file is the file the program names (StartupWith), otherwise the one named by
// the environment variable NET_CFG, otherwise the first that exists of NET.CFG in the current
// folder, $XDG_CONFIG_HOME/changer-setup/NET.CFG (~/.config when it is not set) and
// kSystemWorkstationFile (its format: workstation_file.h). The client reads it once, at Startup
// or at the first operation. A file that cannot be read or is malformed gives one message on
// standard error naming the file and line (at the first operation after Startup); the client then
// has no network at all (no default connection, no servers, the drive table as at start-up). No
// file at all means no network too; that is said in one line on standard error when the program
// first asks for the default connection.
//
// Every operation returns 0 on success or one of the error codes below. Connection handles are
// 16-bit (one per attached server, in the order of the file's [Servers] lines), object ids and
// semaphore handles 32-bit. Out pointers that the comments call optional may be null.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace netware {

// Error codes.
inline constexpr uint16_t SUCCESSFUL = 0x0000;
inline constexpr uint16_t INVALID_CONNECTION = 0x8801; // no such connection handle
inline constexpr uint16_t NO_DEFAULT_CONNECTION = 0x880A;
inline constexpr uint16_t NOT_ATTACHED = 0x880F;   // the server is known, not attached
inline constexpr uint16_t BAD_PARAMETER = 0x8836;  // a null pointer or a value out of range
inline constexpr uint16_t INVALID_DRIVE = 0x883C;  // a free letter, or one out of range
inline constexpr uint16_t DRIVE_IN_USE = 0x883D;   // mapping a letter already in use
inline constexpr uint16_t UNKNOWN_SERVER = 0x8847; // no server of that name
inline constexpr uint16_t BAD_DIRECTORY_HANDLE = 0x899B;
inline constexpr uint16_t INVALID_PATH = 0x899C;            // no such volume or directory
inline constexpr uint16_t NO_SUCH_OBJECT = 0x89FC;          // the bindery scan is at its end
inline constexpr uint16_t INVALID_SEMAPHORE = 0x89FF;       // bad name or handle
inline constexpr uint16_t SEMAPHORE_OVERFLOW = 0x8901;      // 65535 holders already
inline constexpr uint16_t SEMAPHORE_STATE_DAMAGED = 0x89FE; // the server's semaphore file
inline constexpr uint16_t NO_WRITE_PRIVILEGES = 0x8994;     // the server folder is read-only
inline constexpr uint16_t SERVER_IO_FAILURE = 0x8983;       // its semaphores cannot be reached
inline constexpr uint16_t SEMAPHORE_HOLD_LOST = 0x89FD;     // the lease ran out; others may hold

// Bindery object types in the byte order the client takes them.
inline constexpr uint16_t OT_FILE_SERVER = 0x0400;
inline constexpr uint16_t OT_WILD = 0xFFFF;

// Buffer sizes of the out texts, terminator included.
inline constexpr size_t kObjectNameSize = 48;
inline constexpr size_t kVolumeNameSize = 17;
inline constexpr size_t kPathSize = 256;

// Drive status bits of GetDriveStatus.
inline constexpr uint16_t DRIVE_STATUS_LOCAL = 0x0001;
inline constexpr uint16_t DRIVE_STATUS_NETWARE = 0x0002;

// Reads the workstation file and sets the workstation up from it: the connections, the drive
// table (its local drives and the drives mapped at login, with their current directories), the
// current drive, and the resolver of server-qualified paths. Calling it again starts afresh;
// semaphores still open are forgotten, not closed.
void Startup();
// Forgets the network: no connections, the drive table as at start-up, no resolver. The next
// operation starts up again.
void Shutdown();

// The connection to the default server.
uint16_t GetDefaultConnectionID(uint16_t* connection);

// The next bindery object after *objectId (0xFFFFFFFF: from the start) whose name matches
// searchName ('*' and '?' wildcards, case ignored) and whose type matches objectType (OT_WILD
// matches every type). The bindery holds the file servers of the network, in the order of the
// workstation file. *objectId becomes the id of the object found; objectName (kObjectNameSize
// bytes) its name. type, hasProperties, flags and security are optional. NO_SUCH_OBJECT ends
// the scan.
uint16_t ScanBinderyObject(uint16_t connection, const char* searchName, uint16_t objectType,
                           uint32_t* objectId, char* objectName, uint16_t* type,
                           uint8_t* hasProperties, uint8_t* flags, uint8_t* security);

// The connection to a server by name (case ignored). Only servers the workstation is attached
// to have one; this never attaches. mode must be 0. unused is optional and set to 0.
uint16_t GetConnectionHandle(const char* serverName, uint16_t mode, uint16_t* connection,
                             uint16_t* unused);

// Opens a semaphore of the connection's server: creates it with initialValue, or joins the
// existing one, whose value stays. openCount (optional) is the number of holders, this one
// included.
uint16_t OpenSemaphore(uint16_t connection, const std::string& name, int16_t initialValue,
                       uint32_t* semaphoreHandle, uint16_t* openCount);
// The value and the number of holders of an open semaphore; both optional.
uint16_t ExamineSemaphore(uint16_t connection, uint32_t semaphoreHandle, int16_t* value,
                          uint16_t* openCount);
// Leaves the semaphore; the last holder to leave removes it from the server. A process that
// ends without leaving holds it no more, as the network drops the semaphores of a station that
// is gone: at once for a process of this workstation, after its lease for one elsewhere (while
// the client holds a semaphore open, it renews its holds at a third of the lease, the
// workstation file's SemaphoreLease).
uint16_t CloseSemaphore(uint16_t connection, uint32_t semaphoreHandle);
// SUCCESSFUL while this process still holds the open semaphore; SEMAPHORE_HOLD_LOST once its
// lease has run out (by this process's clock since its last renewal: a process stopped or
// suspended past it) or its holder line is gone from the server. A hold lost stays lost.
uint16_t CheckSemaphoreHold(uint16_t connection, uint32_t semaphoreHandle);
// The same by this process's clock alone, without asking the server: cheap enough for every write.
uint16_t CheckSemaphoreLease(uint16_t connection, uint32_t semaphoreHandle);

// A holder of a semaphore that this process does not hold itself, as the server knows it.
struct SemaphoreHolderInfo {
    std::string workstation; // its host name
    long long process = 0;
    bool thisWorkstation = false;
    std::string since; // when it took the semaphore, in this workstation's local time
};
// The other known holders of an open semaphore, the earliest first. Holders the server counts
// without a record of them are not listed.
uint16_t GetSemaphoreHolders(uint16_t connection, uint32_t semaphoreHandle,
                             std::vector<SemaphoreHolderInfo>& holders);
// The holders of a semaphore of the connection's server, read without opening it (so without
// becoming one of them): its value and how many hold it (both optional) and the holders known,
// the earliest first. INVALID_SEMAPHORE when nobody holds it.
uint16_t ReadSemaphoreHolders(uint16_t connection, const std::string& name, int16_t* value,
                              uint16_t* openCount, std::vector<SemaphoreHolderInfo>& holders);

// Why the workstation has no network, when the workstation file is the cause: empty when it was
// read. The text names the file (or where it was looked for) and what is wrong; where names
// the file's full path.
struct WorkstationFileProblem {
    bool missing = false; // no file at all, rather than one that cannot be used
    std::string where;
    std::string reason;
};
WorkstationFileProblem GetWorkstationFileProblem();

// The full path of the workstation file read; empty when none was.
std::string GetWorkstationFilePath();

inline constexpr const char* kSystemWorkstationFile = "/etc/changer-setup/NET.CFG";

// Startup with file as the workstation file, in place of the search; it stays named for every
// later Startup.
void StartupWith(const std::string& file);

// Whether the workstation file asks for Config's preview (ConfigPreview, Yes when absent).
bool ConfigPreviewWanted();

// 0 when drive (1 = A) is in use, local or mapped; INVALID_DRIVE when it is free. pathFormat
// must be 0. Optional outs: status (DRIVE_STATUS_LOCAL or DRIVE_STATUS_NETWARE), the
// connection of a mapped drive (0 for a local one or a server no longer attached), and in a
// kPathSize buffer the drive's current directory ("SALES/SYS:\PUBLIC", "A:\").
uint16_t GetDriveStatus(uint16_t drive, uint16_t pathFormat, uint16_t* status, uint16_t* connection,
                        char* path);

// Splits SERVER/VOLUME:\DIRECTORY into the server's name (kObjectNameSize), its connection,
// the volume (kVolumeNameSize) and the directory (kPathSize); every out is optional. VOLUME:\DIR
// and X:\DIR name the default server and a drive's server. The connection is 0 when the server
// is not attached (the result then says why); the texts are filled all the same.
uint16_t ParseNetworkPath(const std::string& path, char* serverName, uint16_t* connection,
                          char* volumeName, char* directory);

// Maps drive (1 = A) to a directory VOLUME:\DIRECTORY of the connection's server, which becomes
// the drive's base: its root and its current directory, so "k:mediasvc.cfg" and "k:\NAME" both
// name files in it and nothing on the drive reaches above it. The volume and every directory name
// must exist (case ignored) and the path may not leave the volume. Refused for a letter already in
// use. The directory handle must be 0; every scope is the workstation's.
uint16_t MapDrive(uint16_t drive, uint16_t connection, uint8_t directoryHandle,
                  const std::string& directory, uint16_t scope);
// Frees a mapped drive's letter. INVALID_DRIVE for a free letter or a local drive, which stays.
uint16_t DeleteDriveMapping(uint16_t drive, uint16_t scope);

} // namespace netware
