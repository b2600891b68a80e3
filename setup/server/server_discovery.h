// Which servers carry the backup server, where its home directory is, and whether it runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Prompter;

// Appends every file server of the default connection's bindery that has the home file to
// names, in bindery order, and returns how many it added. Without a default connection it shows
// message 1023 and returns 0; 1105 (where it looked) instead when there is no workstation file,
// 1106 (the file and why) when it cannot be used or maps no drive from which a temporary drive
// can be mapped: then it returns workstationFileRefused, and that message is the only one.
inline constexpr int16_t workstationFileRefused = -1;
int16_t FindBackupServers(Prompter& prompter, std::vector<std::string>& names);

// The name in servers that names the same server as name, case ignored; nothing when none does.
std::optional<std::string> ServerNamed(const std::vector<std::string>& servers,
                                       const std::string& name);

// True when SERVER/SYS:\PUBLIC\KEELVANE.HOM opens and a read gives at least one byte.
bool HasHomeFile(const std::string& serverName);

// The backup server's home directory, always SERVER/VOLUME:\DIRECTORY: the home file's text (of
// its first 256 bytes) up to its first NUL or line break and without trailing blanks, prefixed
// with the server when it names none. Nothing when the file cannot be read or is empty.
std::optional<std::string> ReadHomeDirectory(const std::string& serverName);

// True when the semaphore K50State on the server has another holder and the value 2. Any
// failure on the way counts as not active; the semaphore is never left open.
bool IsBackupServerActive(const std::string& serverName);

// The same answer read without joining the semaphore, so that nothing on the server changes: a
// holder with the value 2.
bool SeesBackupServerActive(const std::string& serverName);
