// The preview's files and their digests.
#include "setup/install/preview_snapshot.h"

#include "setup/install/generation_store.h"
#include "setup/model/setup_state.h"
#include "setup/server/server_drive.h"

#include "platform/win/kernel/digest.h"
#include "platform/win/kernel/file_batch.h"

namespace {

// Reduces each previewed file to a short text, a digest or a word, and later compares it with the
// server's files. Both functions take the current state from StateNow, so the two sides are worded
// alike; the snapshot must be taken before the check that uses it.
constexpr size_t moduleLimit = 64 * 1024 * 1024;

// The state of a file that may be a module, larger than a configuration.
std::string StateNow(const std::string& serverPath) {
    const FileNow now = ReadFileNow(serverPath);
    if (now.bytes)
        return *now.Digest();
    if (now.readable)
        return "none";
    // Only a file that is there but was not read whole gets this second read, with the larger
    // limit.
    const std::optional<std::string> large = win::ReadFileBytes(serverPath, moduleLimit);
    return large ? win::Sha256Hex(*large) : "unreadable";
}

} // namespace

PreviewSnapshot SnapshotPreview(const SetupState& state, const ConfigPreview& preview) {
    PreviewSnapshot snapshot;
    const std::string config = ConfigOnServer(state);
    const std::string script = ScriptOnServer(state);
    // Bytes the preview already read are digested as they are, not read again, so a change made
    // since that read still shows.
    snapshot.files.push_back(
        {config, preview.configKnown ? win::Sha256Hex(preview.configBefore) : StateNow(config)});
    snapshot.files.push_back(
        {script, preview.scriptKnown ? win::Sha256Hex(preview.scriptBefore) : StateNow(script)});
    for (const ModuleChange& module : preview.modules) {
        const std::string path =
            OnServer(ServerFolderName(state, ServerDrive::Folder::Home), module.name);
        snapshot.files.push_back({path, StateNow(path)});
    }
    return snapshot;
}

bool ServerStillAsPreviewed(const PreviewSnapshot& snapshot) {
    // The first difference ends the check; a file that has since appeared or gone differs too, as
    // "none" never equals a digest.
    for (const PreviewSnapshot::File& file : snapshot.files)
        if (StateNow(file.serverPath) != file.state)
            return false;
    return true;
}
