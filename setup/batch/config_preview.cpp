// The preview of a Config run: the same checks, the writer's list of writes, the copy list and
// the stop-script edit counted, each on its mapped drive, nothing written.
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

#include <string>

namespace {

// No value read back holds a line break: the key is not in the file.
const char* const absent = "\n";

// A mapped path ("k:mediasvc.cfg", "k:\AUTOLDR5.NLM") named in the folder it was mapped to.
std::string OnServer(const std::string& folder, const std::string& mappedPath) {
    // Keeps what follows the drive's colon, then drops one leading backslash, so "k:mediasvc.cfg"
    // and "k:\AUTOLDR5.NLM" both give a bare name to join to the folder. A path with no colon is
    // kept whole: find returns npos, and npos + 1 wraps to 0.
    std::string name = mappedPath.substr(mappedPath.find(':') + 1);
    if (!name.empty() && name.front() == '\\')
        name.erase(0, 1);
    return folder + "\\" + name;
}

// Reads the configuration through the mapped home drive, so the caller must map it first and
// release it afterwards, whichever result comes back.
bool PreviewHome(SetupState& state, ResponsePrompter& prompter) {
    const std::string folder = state.homePath + "\\NLM";
    // The backup copy needs a file to copy.
    if (!win::ListPrivateProfile(state.configPath)) {
        prompter.Stop(string_id::configBackupFailed);
        return false;
    }
    prompter.Print("would copy " + OnServer(folder, state.configPath) + " to " +
                   OnServer(folder, state.configBackupPath));
    prompter.Print("would write " + OnServer(folder, state.configPath) + ":");
    int changed = 0;
    for (const ProfileWrite& write : PlanConfiguration(state)) {
        std::string old;
        // The default comes back only for a missing key, which tells "(new)" from a key that is
        // present but empty, shown as "(was )".
        win::GetPrivateProfileString(write.section, write.key, absent, old, 256, state.configPath);
        if (old == write.value)
            continue;
        ++changed;
        prompter.Print("  [" + write.section + "] " + write.key + "=" + write.value +
                       (old == absent ? " (new)" : " (was " + old + ")"));
    }
    if (changed == 0)
        prompter.Print("  no key changes");
    // The copy list is shared state outside this function: it is filled only to read the module
    // names, and emptied below so that nothing stays queued after the preview.
    QueueModules(state);
    for (const std::string& file : setupkit::CopyListFiles())
        prompter.Print("would copy module " + OnServer(folder, file));
    ClearCopyList();
    return true;
}

bool PreviewSystem(SetupState& state, ResponsePrompter& prompter) {
    const std::string folder = state.serverName + "/SYS:\\SYSTEM";
    // A negative count means failure and ends the phase before anything is printed. Zero still
    // previews the backup and the upper-case rewrite; 1 names the added line without a count, and
    // 2 appends " 2 times".
    const int16_t added = CountChangerUnloads(state.stopScriptPath);
    if (added < 0) {
        prompter.Stop(string_id::stopScriptBackupFailed);
        return false;
    }
    prompter.Print("would copy " + OnServer(folder, state.stopScriptPath) + " to " +
                   OnServer(folder, state.stopScriptBackupPath));
    prompter.Print("would write " + OnServer(folder, state.stopScriptPath) + " in upper case" +
                   (added > 0
                        ? ", adding UNLOAD AUTOLDR5 before UNLOAD MEDIASVC" +
                              std::string(added > 1 ? " " + std::to_string(added) + " times" : "")
                        : ", adding no line"));
    return true;
}

} // namespace

// The two phases use the temporary drive in turn, so the home mapping is released before the
// system one is made. Lines are printed as each phase goes, so a -1 from the system phase can
// follow a complete home listing.
int16_t PreviewConfig(SetupState& state, ResponsePrompter& prompter) {
    if (CheckConfig(state, prompter) != 0)
        return -1;
    if (MapHomeDrive(state) != 0) {
        prompter.Stop(string_id::homePathFailed);
        return -1;
    }
    // The result is held until the drive is released, so a failed phase doesn't leave it mapped.
    const bool home = PreviewHome(state, prompter);
    ReleaseTemporaryDrive(state);
    if (!home)
        return -1;
    if (MapSystemDrive(state) != 0) {
        prompter.Stop(string_id::systemPathFailed);
        return -1;
    }
    const bool done = PreviewSystem(state, prompter);
    ReleaseTemporaryDrive(state);
    return done ? 0 : -1;
}
