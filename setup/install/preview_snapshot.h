// What a preview showed, kept so that the run can check, under the server's lock and before its
// first write, that every file it previewed still holds the bytes the preview read: a program
// that ignores the lock (an editor, another tool) may have changed one while the administrator
// read the preview.
#pragma once

#include "setup/model/config_changes.h"

#include <string>
#include <vector>

struct SetupState;

struct PreviewSnapshot {
    struct File {
        std::string serverPath;
        std::string state; // the digest, or "none" (not there), or "unreadable"
    };
    std::vector<File> files;
};

// The configuration and the stop script as the preview read them, and each module it copies as
// it is on the server now.
PreviewSnapshot SnapshotPreview(const SetupState& state, const ConfigPreview& preview);

// True when every file is as the snapshot has it.
bool ServerStillAsPreviewed(const PreviewSnapshot& snapshot);
