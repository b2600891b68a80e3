// A record of the host file calls that change what a file system keeps: the creation of a file,
// each write of its bytes, each sync of a file or a folder, each rename and each removal. Tests
// switch it on around a run to build the states a crash at any of those calls could leave.
// Off, nothing is kept.
#pragma once

#include <string>
#include <vector>

namespace win {

struct FileCall {
    enum Kind {
        Create,     // path created empty (or emptied)
        Write,      // data appended to path
        Sync,       // path's data made durable
        SyncFolder, // the names in folder path made durable
        Rename,     // path renamed to target, replacing what was there
        Remove,     // path removed
    };
    Kind kind;
    std::string path; // host paths
    std::string target;
    std::string data;
};

// Starts a new record, forgetting any before.
void StartRecordingFileCalls();
// The calls since the start, in order; recording stops.
std::vector<FileCall> StopRecordingFileCalls();

// While one lives, this thread's file calls are no steps of a run: left out of the record and
// of the test hooks' kill and pause steps. For what a run writes once it is done, best effort,
// that nothing relies on being whole.
class UnrecordedFileCalls {
public:
    UnrecordedFileCalls();
    UnrecordedFileCalls(const UnrecordedFileCalls&) = delete;
    UnrecordedFileCalls& operator=(const UnrecordedFileCalls&) = delete;
    ~UnrecordedFileCalls();
};

} // namespace win
