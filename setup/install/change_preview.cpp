// The Config run's preview, phase by phase as the run goes.
#include "setup/install/change_preview.h"

#include "setup/config/configuration.h"
#include "setup/config/server_files.h"
#include "setup/install/module_copy.h"
#include "setup/model/setup_state.h"
#include "setup/model/sha256.h"
#include "setup/server/drive_mapping.h"

#include "platform/setupkit/install.h"

namespace {

std::string FileNameOf(const std::string& path) {
    const size_t at = path.find_last_of(":\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

void PreviewHome(SetupState& state, ConfigPreview& preview) {
    // The run backs the file up first: one that cannot be read stops it there.
    std::string text;
    if (ReadWholeFile(state.configPath, text) != 0 ||
        PreviewConfiguration(state, preview.configBefore, preview.configAfter) != 0)
        return;
    preview.configKnown = true;
    QueueModules(state);
    for (const setupkit::CopyListLook& look : setupkit::LookAtCopyList()) {
        ModuleChange module;
        module.name = FileNameOf(look.destination);
        module.replaces = ServerFileExists(look.destination);
        if (look.source)
            module.sourceDigest = Sha256Hex(*look.source);
        if (look.present)
            module.presentDigest = Sha256Hex(*look.present);
        module.same = look.source && look.present && *look.source == *look.present;
        preview.modules.push_back(module);
    }
    ClearCopyList();
}

void PreviewSystem(SetupState& state, ConfigPreview& preview) {
    StopScriptEdit edit = StopScriptEdit::HasUnload;
    if (PreviewChangerUnload(state.stopScriptPath, preview.scriptBefore, preview.scriptAfter,
                             edit) != 0)
        return;
    preview.scriptKnown = true;
    preview.scriptGainsUnload = edit == StopScriptEdit::AddsUnload;
    preview.scriptHasUnload = edit == StopScriptEdit::HasUnload;
    preview.scriptLacksTapeServer = edit == StopScriptEdit::NoTapeServer;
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
