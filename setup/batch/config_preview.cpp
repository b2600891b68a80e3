// The preview of a Config run: the same checks, the writer's list of writes, the copy list and
// the stop-script edit run in memory, each on its mapped drive, nothing written.
#include "setup/batch/config_preview.h"

#include "setup/batch/response_prompter.h"
#include "setup/config/configuration.h"
#include "setup/config/server_files.h"
#include "setup/install/config_run.h"
#include "setup/install/module_copy.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "setup/server/drive_mapping.h"

#include "platform/setupkit/install.h"
#include "platform/win/kernel/profile.h"
#include "platform/win/user/message_box.h"

#include <string>

namespace {

constexpr win::UINT stopBox = win::MB_ICONSTOP | win::MB_OK;
// No value read back holds a line break: the key is not in the file.
const char* const absent = "\n";

// A mapped path ("k:mediasvc.cfg", "k:\AUTOLDR5.NLM") named in the folder it was mapped to.
std::string OnServer(const std::string& folder, const std::string& mappedPath) {
    std::string name = mappedPath.substr(mappedPath.find(':') + 1);
    if (!name.empty() && name.front() == '\\')
        name.erase(0, 1);
    return folder + "\\" + name;
}

bool PreviewHome(SetupState& state, ResponsePrompter& prompter) {
    const std::string folder = state.homePath + "\\NLM";
    // The backup copy needs a file to copy.
    if (!win::ListPrivateProfile(state.configPath)) {
        prompter.ShowMessage(stopBox, string_id::configBackupFailed);
        return false;
    }
    prompter.Print("would copy " + OnServer(folder, state.configPath) + " to " +
                   OnServer(folder, state.configBackupPath));
    prompter.Print("would write " + OnServer(folder, state.configPath) + ":");
    int changed = 0;
    for (const ProfileWrite& write : PlanConfiguration(state)) {
        std::string old;
        win::GetPrivateProfileString(write.section, write.key, absent, old, 256, state.configPath);
        if (old == write.value)
            continue;
        ++changed;
        prompter.Print("  [" + write.section + "] " + write.key + "=" + write.value +
                       (old == absent ? " (new)" : " (was " + old + ")"));
    }
    if (changed == 0)
        prompter.Print("  no key changes");
    QueueModules(state);
    for (const std::string& file : setupkit::CopyListFiles())
        prompter.Print("would copy module " + OnServer(folder, file));
    ClearCopyList();
    return true;
}

bool PreviewSystem(SetupState& state, ResponsePrompter& prompter) {
    const std::string folder = state.serverName + "/SYS:\\SYSTEM";
    std::string before;
    std::string after;
    StopScriptEdit edit = StopScriptEdit::HasUnload;
    if (PreviewChangerUnload(state.stopScriptPath, before, after, edit) != 0) {
        prompter.ShowMessage(stopBox, string_id::stopScriptBackupFailed);
        return false;
    }
    const std::string script = OnServer(folder, state.stopScriptPath);
    prompter.Print("would copy " + script + " to " + OnServer(folder, state.stopScriptBackupPath));
    switch (edit) {
    case StopScriptEdit::AddsUnload:
        prompter.Print("would write " + script + ", adding UNLOAD AUTOLDR5 before UNLOAD MEDIASVC");
        break;
    case StopScriptEdit::HasUnload:
        prompter.Print("would leave " + script + " as it is: it unloads AUTOLDR5 already");
        break;
    case StopScriptEdit::NoTapeServer:
        prompter.Print("would leave " + script +
                       " as it is: it has no UNLOAD MEDIASVC line, add UNLOAD AUTOLDR5 by hand");
        break;
    }
    return true;
}

} // namespace

int16_t PreviewConfig(SetupState& state, ResponsePrompter& prompter) {
    if (CheckConfig(state, prompter) != 0)
        return -1;
    if (MapHomeDrive(state) != 0) {
        prompter.ShowMessage(stopBox, string_id::homePathFailed);
        return -1;
    }
    const bool home = PreviewHome(state, prompter);
    ReleaseTemporaryDrive(state);
    if (!home)
        return -1;
    if (MapSystemDrive(state) != 0) {
        prompter.ShowMessage(stopBox, string_id::systemPathFailed);
        return -1;
    }
    const bool done = PreviewSystem(state, prompter);
    ReleaseTemporaryDrive(state);
    return done ? 0 : -1;
}
