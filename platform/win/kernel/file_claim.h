// Taking over another program's file: a second name of this program's own for it, in the same
// folder, made before the first goes, so that the file is under one name or the other at every
// moment, and a program that still means to rename it by its old name finds it gone.
#pragma once

#include <optional>
#include <string>

namespace win {

// Links the file at path (program form) to a new temporary name of this process in its folder
// (".~", the process id and a number, in hex, as the file layer names its temporaries): that
// name, or nothing when there is no such file or it cannot be linked. The old name stays; the
// caller removes it (RemoveFileAt) once what names the new one is in place. On a file system
// without hard links the file's own name comes back: it cannot be taken over.
std::optional<std::string> LinkAsOwnTemporary(const std::string& path);

// Removes from the folder at path (program form) every temporary of the file layer's form that
// is not this process's, wherever its writer ran: for a program that holds the lock under which
// every such temporary is written, so that any it finds is a run's leftover. The number removed.
int RemoveOthersTemporaries(const std::string& path);

} // namespace win
