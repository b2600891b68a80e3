// The Config run's preview, phase by phase as the run goes.
#include "setup/install/change_preview.h"

#include "setup/config/configuration_writer.h"
#include "setup/config/server_file.h"
#include "setup/config/stop_script.h"
#include "setup/install/module_copy.h"
#include "setup/model/setup_state.h"
#include "setup/server/drive_mapping.h"

#include "platform/setupkit/install.h"

namespace {

std::string FileNameOf(const std::string& path) {
    const size_t at = path.find_last_of(":\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// A file the run writes, named on the server, and whether it replaces one.
void Writes(ConfigPreview& preview, const std::string& folder, const std::string& path) {
    preview.writes.push_back({OnServer(folder, path), ServerFileExists(path)});
}

// The copies a backup makes: the first state once, where there is none yet, then the backup.
void BackupWrites(ConfigPreview& preview, const std::string& folder,
                  const std::string& firstBackupPath, const std::string& backupPath) {
    if (!firstBackupPath.empty() && !ServerFileExists(firstBackupPath))
        Writes(preview, folder, firstBackupPath);
    Writes(preview, folder, backupPath);
}

void PreviewHome(SetupState& state, ConfigPreview& preview) {
    // The run backs the file up first: one that cannot be read stops it there.
    std::string text;
    if (ReadWholeFile(state.configPath, text) != 0 ||
        PreviewConfiguration(state, preview.configBefore, preview.configAfter) != 0)
        return;
    preview.configKnown = true;
    const std::string folder = HomeFolder(state);
    BackupWrites(preview, folder, state.configFirstBackupPath, state.configBackupPath);
    Writes(preview, folder, state.configPath);
    QueueModules(state);
    for (const std::string& file : setupkit::CopyListFiles()) {
        preview.modules.push_back({FileNameOf(file), ServerFileExists(file)});
        Writes(preview, folder, file);
    }
    ClearCopyList();
}

void PreviewSystem(SetupState& state, ConfigPreview& preview) {
    StopScriptEdit edit = StopScriptEdit::HasUnload;
    if (PreviewChangerUnload(state.stopScriptPath, preview.scriptBefore, preview.scriptAfter,
                             edit) != 0)
        return;
    preview.scriptKnown = true;
    const std::string folder = SystemFolder(state);
    BackupWrites(preview, folder, state.stopScriptFirstBackupPath, state.stopScriptBackupPath);
    Writes(preview, folder, state.stopScriptPath);
    preview.scriptGainsUnload = edit == StopScriptEdit::AddsUnload;
    preview.scriptHasUnload = edit == StopScriptEdit::HasUnload;
}

} // namespace

std::string OnServer(const std::string& folder, const std::string& mappedPath) {
    std::string name = mappedPath.substr(mappedPath.find(':') + 1);
    if (!name.empty() && name.front() == '\\')
        name.erase(0, 1);
    return folder + "\\" + name;
}

std::string HomeFolder(const SetupState& state) {
    return state.homePath + "\\NLM";
}

std::string SystemFolder(const SetupState& state) {
    return state.serverName + "/SYS:\\SYSTEM";
}

ConfigPreview PreviewConfigRun(SetupState& state) {
    ConfigPreview preview;
    preview.configName = OnServer(HomeFolder(state), state.configPath);
    preview.scriptName = OnServer(SystemFolder(state), state.stopScriptPath);
    if (MapHomeDrive(state) == 0) {
        PreviewHome(state, preview);
        ReleaseTemporaryDrive(state);
    }
    if (MapSystemDrive(state) == 0) {
        PreviewSystem(state, preview);
        ReleaseTemporaryDrive(state);
    }
    return preview;
}
