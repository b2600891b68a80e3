// The layer's side of the file call record: each host call that changes a file system tells it.
#pragma once

#include <cstddef>
#include <string>

namespace win::detail {

bool RecordingFileCalls();
// True within an UnrecordedFileCalls on this thread.
bool FileCallsUnrecorded();
// fd's file was created (or emptied) at path; later calls on fd name it.
void RecordCreate(int fd, const std::string& path);
void RecordWrite(int fd, const void* data, size_t size);
void RecordSync(int fd);
void RecordSyncFolder(const std::string& folder);
void RecordRename(const std::string& from, const std::string& to);
void RecordRemove(const std::string& path);
// fd is closed: its number may name another file next.
void RecordClose(int fd);

} // namespace win::detail
