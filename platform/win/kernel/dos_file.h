// The run time's handle-based file access, used where the program reads a file by handle rather
// than through the file object: open for reading with others allowed to read and write, read,
// close. Paths take every form ResolvePath takes.
#pragma once

#include <string>

namespace win {

// A handle of 0 or more, or -1 when the file cannot be opened.
int OpenReadShared(const std::string& path);
// The number of bytes read (0 at the end of the file), or -1.
int ReadBytes(int handle, void* buffer, unsigned count);
// 0, or -1 for a handle that is not open.
int CloseFileHandle(int handle);

} // namespace win
