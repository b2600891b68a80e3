// The file layer's side of the cached folders (folder_cache.h). Folder paths are canonical host
// paths, as the drive table resolves them.
#pragma once

#include "platform/win/kernel/host_fs_p.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::detail {

class HostFolder;

// Whether a CachedFolders lives.
bool FoldersCached();
// The folder at hostPath, opened once while folders are cached; nothing when they are not, or
// when it cannot be opened without a link (errno set).
std::shared_ptr<const HostFolder> CachedFolder(const std::string& hostPath);

// The entry name of directory as FindEntry answers it, from the folder's listing; nothing when
// folders are not cached or the folder cannot be listed (then the disk is asked).
std::optional<std::optional<FoundEntry>> CachedEntry(const std::string& directory,
                                                     const std::string& name);
// The names in directory (of its regular files only, or of every entry) in byte order, from its
// listing; nothing as above.
std::optional<std::vector<std::string>> CachedNames(const std::string& directory, bool regularOnly);
// True the first time it is asked of a folder while folders are cached (or always when they are
// not): the left temporaries of a folder need sweeping only once.
bool FirstSweepOf(const std::string& directory);

// The layer's own changes, keeping the listings true: name is now in directory (of a dirent
// type), name is no longer there, the folder at hostPath was removed.
void NoteEntry(const std::string& directory, const std::string& name, unsigned char type);
void NoteNoEntry(const std::string& directory, const std::string& name);
void NoteNoFolder(const std::string& hostPath);
// A file's bytes were written (through a descriptor, its name unknown): every content kept is
// forgotten.
void NoteContentChange();

// The bytes of the small file at hostPath as this stretch last read them, while the layer has not
// changed it since; nothing when they are not kept. Only for the server's own files read through
// the drive table (ReadFileBytes): a file others write under the lock (a semaphore file) is
// never kept.
std::optional<std::string> CachedContent(const std::string& hostPath);
inline constexpr size_t kKeptContentLimit = 64 * 1024;
// Keeps them, when folders are cached, the folder is, and they are no larger than the limit.
void KeepContent(const std::string& hostPath, std::string_view bytes);
// How many changes of its own the layer has made so far: a status looked at within a stretch of
// cached folders still holds while this number stays the same.
unsigned long OwnChanges();

} // namespace win::detail
