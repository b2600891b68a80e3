// The states a crash could leave in some folders, built from the host file calls a run made
// (recorded by the file layer): a file system that keeps only what was synced.
//
// The model, after each call of the run:
// - a file's bytes are durable up to its last sync; the bytes written since are lost, cut in
//   half, or all kept (one choice for every file of the state);
// - a folder's names are durable as of its last sync; each rename or removal made in it since
//   may or may not have reached the disk, independently of the others; so may each new file
//   made in it since, or (Creates::Together, fewer states) all of them or none.
// States that come out alike are given once.
//
//     CrashStates crashes({nlmFolder, systemFolder});   // their files as they are now
//     win::StartRecordingFileCalls();
//     ... the run ...
//     for (const CrashState& state : crashes.Build(win::StopRecordingFileCalls()))
//         crashes.Apply(state);  // the folders as the crash left them; then the next start
#pragma once

#include "platform/win/kernel/file_calls.h"

#include <map>
#include <string>
#include <vector>

namespace test_support {

enum class Creates { Apart, Together };

struct CrashState {
    std::string description;                  // "after call 12 (rename ...), 3 of 5 kept, cut"
    std::map<std::string, std::string> files; // host path: bytes
};

class CrashStates {
public:
    // Takes the regular files of the folders (host paths) as the state before the run.
    explicit CrashStates(std::vector<std::string> folders, Creates creates = Creates::Apart);

    // Every state a crash after any of the calls could leave, the state before the first call
    // and the one after the last included. Calls outside the folders are left out.
    std::vector<CrashState> Build(const std::vector<win::FileCall>& calls) const;

    // Makes the folders hold exactly the state's files.
    void Apply(const CrashState& state) const;

    // The files of the folders as they are now.
    std::map<std::string, std::string> Now() const;

private:
    std::vector<std::string> folders;
    Creates creates;
    std::map<std::string, std::string> before;
};

} // namespace test_support
