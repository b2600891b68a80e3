// Folders in the program's path forms (see drives.h): made where the program keeps files of its
// own, and listed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace win {

// Makes the folder at path when nothing is there, and syncs the folder it is in so that the new
// name survives a crash. True when a folder is at path afterwards; false when the path is
// refused, something else is there, or it cannot be made.
bool CreateFolder(const std::string& path);

// Removes the folder at path when it is empty. True when nothing is at path afterwards.
bool RemoveEmptyFolder(const std::string& path);

// The names of the regular files in the folder at path (links and folders passed over), sorted
// in byte order; nothing when the path is refused or is not a folder that can be read.
std::optional<std::vector<std::string>> ListFolderFiles(const std::string& path);

} // namespace win
