// The system's private profile functions on real files: INI-style files that the program reads
// and writes one key at a time (see profile_text.h for how a file's lines are read).
//
// File names take every form ResolvePath takes ("k:mediasvc.cfg" is the file in drive K's
// current directory); a plain name is in the current drive's current directory.
//
// The functions keep one parsed copy of the last file used, with an index of its sections, so
// that a run of calls on one file reads it once. Each call checks the copy against the file's
// device, inode, size, change time and modification time (and, on a file system that keeps
// whole seconds only, reads it again while that time is too recent to tell two writes apart),
// so a change from outside is always seen. A caller may hold writes:
// they then change the copy only, reads see them, and WritePrivateProfileString(nullptr,
// nullptr, nullptr, file) puts them on the disk in one atomic replace. Unless held, each write
// reaches the disk before it returns.
#pragma once

#include "platform/win/kernel/profile_text.h"

#include <cstddef>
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

// The file's sections and keys with their line numbers and values (see ListProfileLines);
// nothing when the file cannot be read, with the reason in failure when it is given ("the path
// is refused", "it does not exist", "it is a folder", "it is larger than 1048576 bytes", the
// host's own words). Not a system call: the layer's own, for readers that report a fault by
// line.
std::optional<std::vector<ProfileLine>> ListPrivateProfile(const std::string& fileName,
                                                           std::string* failure = nullptr);

// Why the file could not be written now, or nothing when it could: the path is refused, its
// folder is missing or takes no new file (a temporary file is made there and removed again, so
// a read-only folder or file system shows), or what is there is not a regular file that can be
// read. Writes nothing that stays. Not a system call: the layer's own, for a caller that must
// know before it changes anything else.
std::optional<std::string> ProfileWriteRefusal(const std::string& fileName);

// From now on, writes to the file are held in memory (each still true or false as above, the
// file itself untouched) until the flush below. Holds for one file at a time: holding another
// file, or using another file while writes are held, flushes the held ones first. False when
// the path is refused or the file cannot be read.
bool HoldPrivateProfileWrites(const std::string& fileName);

// The flush (the system's WritePrivateProfileString(NULL, NULL, NULL, file)): the held writes
// of the file reach the disk in one atomic replace, and writes are no longer held. True when
// they are on the disk, or nothing was held. False, with the file exactly as it was and the held
// writes dropped, when the replace fails, when the file was changed from outside meanwhile, or
// when an earlier flush of them on a change of file failed.
bool WritePrivateProfileString(std::nullptr_t, std::nullptr_t, std::nullptr_t,
                               const std::string& fileName);

// The text the flush would put on the disk now: the file's text with the held writes in it.
// Nothing when writes of this file are not being held. Writes nothing and keeps them held. Not a
// system call: the layer's own, for a caller that shows what a flush would write.
std::optional<std::string> GetHeldPrivateProfileText(const std::string& fileName);
// The same text moved out of the layer rather than copied, the held writes of every file dropped
// unwritten as DiscardPrivateProfileWrites drops them; nothing (and nothing dropped) when writes
// of this file are not being held.
std::optional<std::string> TakeHeldPrivateProfileText(const std::string& fileName);

// Drops the held writes of every file unwritten and holds no more.
void DiscardPrivateProfileWrites();

} // namespace win
