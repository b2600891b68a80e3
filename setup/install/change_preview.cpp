// The Config run's preview, phase by phase as the run goes.
#include "setup/install/change_preview.h"

#include "setup/config/configuration_writer.h"
#include "setup/config/server_file.h"
#include "setup/config/stop_script.h"
#include "setup/install/module_copy.h"
#include "setup/model/setup_state.h"
#include "setup/model/sha256.h"
#include "setup/server/server_drive.h"

#include "platform/setupkit/install.h"

namespace {

std::string FileNameOf(const std::string& path) {
    // Cuts after the last colon or backslash, whichever comes later: "SYS:SYSTEM\A.NLM" and
    // "SYS:A.NLM" both give "A.NLM", and a path with neither comes back whole.
    const size_t at = path.find_last_of(":\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// A file the run writes, named on the server, and whether it replaces one.
void Writes(ConfigPreview& preview, const std::string& folder, const std::string& path) {
    // The presence check opens path itself, so its drive must still be mapped here; OnServer only
    // supplies the name shown. A file that is there but cannot be opened counts as replaced.
    preview.writes.push_back({OnServer(folder, path), ServerFileExists(path)});
}

// The copies a backup makes: the backup, then the first state once, where there is none yet.
void BackupWrites(ConfigPreview& preview, const std::string& folder,
                  const std::string& firstBackupPath, const std::string& backupPath) {
    Writes(preview, folder, backupPath);
    // An empty first backup path adds no entry.
    if (!firstBackupPath.empty() && !ServerFileExists(firstBackupPath))
        Writes(preview, folder, firstBackupPath);
}

void PreviewHome(SetupState& state, ConfigPreview& preview, const std::string& folder) {
    // The run backs the file up first: one that cannot be read stops it there.
    std::string text;
    // Only the result of the read counts; text is dropped. Returning here leaves configKnown unset
    // and happens before any module is queued, so no copy list is left behind.
    if (ReadWholeFile(state.configPath, text) != 0 ||
        PreviewConfiguration(state, preview.configBefore, preview.configAfter) != 0)
        return;
    preview.configKnown = true;
    BackupWrites(preview, folder, state.configFirstBackupPath, state.configBackupPath);
    Writes(preview, folder, state.configPath);
    QueueModules(state);
    for (const setupkit::CopyListLook& look : setupkit::LookAtCopyList()) {
        ModuleChange module;
        module.name = FileNameOf(look.destination);
        module.replaces = ServerFileExists(look.destination);
        // A side that is missing leaves its digest unset.
        if (look.source)
            module.sourceDigest = Sha256Hex(*look.source);
        if (look.present)
            module.presentDigest = Sha256Hex(*look.present);
        // Compares the contents themselves and needs both sides: two missing files are not the
        // same.
        module.same = look.source && look.present && *look.source == *look.present;
        preview.modules.push_back(module);
        // Listed even when the module is the same.
        Writes(preview, folder, look.destination);
    }
    // The list was filled only to be looked at; without this the queued modules would stay in it
    // after the preview.
    ClearCopyList();
}

void PreviewSystem(SetupState& state, ConfigPreview& preview, const std::string& folder) {
    // The starting value is never reported: a failure returns before the flags are set.
    StopScriptEdit edit = StopScriptEdit::HasUnload;
    if (PreviewChangerUnload(state.stopScriptPath, preview.scriptBefore, preview.scriptAfter,
                             edit) != 0)
        return;
    preview.scriptKnown = true;
    BackupWrites(preview, folder, state.stopScriptFirstBackupPath, state.stopScriptBackupPath);
    // Belongs here even when no line is added, since InsertChangerUnload then still writes the
    // script, as a plain copy.
    Writes(preview, folder, state.stopScriptPath);
    // After a successful edit exactly one of these three flags is true.
    preview.scriptGainsUnload = edit == StopScriptEdit::AddsUnload;
    preview.scriptHasUnload = edit == StopScriptEdit::HasUnload;
    preview.scriptLacksTapeServer = edit == StopScriptEdit::NoTapeServer;
}

} // namespace

ConfigPreview PreviewConfigRun(SetupState& state) {
    ConfigPreview preview;
    {
        // The block ends this drive's lifetime before the system one is constructed. Failure in
        // the home part does not keep the system part from being previewed.
        const ServerDrive home(state, ServerDrive::Folder::Home);
        // Set before the mapping is checked, so the preview can name the file even when its folder
        // is out of reach.
        preview.configName = OnServer(home.FolderName(), state.configPath);
        if (home.Mapped())
            PreviewHome(state, preview, home.FolderName());
    }
    const ServerDrive system(state, ServerDrive::Folder::System);
    preview.scriptName = OnServer(system.FolderName(), state.stopScriptPath);
    if (system.Mapped())
        PreviewSystem(state, preview, system.FolderName());
    return preview;
}
