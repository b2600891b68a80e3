// The system's private profile functions on real files: INI-style files that the program reads
// and writes one key at a time (see profile_text.h for how a file's lines are read).
//
// File names take every form ResolvePath takes ("k:mediasvc.cfg" is the file in drive K's
// current directory); a plain name is in the current drive's current directory.
#pragma once

#include "platform/win/kernel/profile_text.h"

#include <optional>
#include <string>
#include <vector>

namespace win {

// Copies the value of key in section of the file into value, cut to bufferSize - 1 characters,
// and returns the number of characters copied. A missing file, section or key gives the default
// less its trailing spaces, cut the same way. Never writes.
int GetPrivateProfileString(const std::string& section, const std::string& key,
                            const std::string& defaultValue, std::string& value, int bufferSize,
                            const std::string& fileName);

// Sets key in section of the file to value ("" leaves "KEY="), creating the file or the section
// when needed, and keeping every other line as it was. The file is replaced atomically, keeping
// its permissions: after a failure or a crash it is the old file or the new one, never half of
// one. False when the path is refused or unreachable, the folder cannot take a new file, the
// disk is full, the target is not a regular file, or section, key or value could not be read
// back as written (a line break or NUL in any, a ']' in the section, a '=' in the key, a key
// starting with '[' or ';'). Writing the value a key already has leaves the file untouched.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& fileName);

// The file's sections and keys with their line numbers (see ListProfileLines); nothing when the
// file cannot be read. Not a system call: the layer's own, for readers that report a fault by
// line.
std::optional<std::vector<ProfileLine>> ListPrivateProfile(const std::string& fileName);

} // namespace win
