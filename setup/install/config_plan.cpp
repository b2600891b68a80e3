// The Config run's plan: the server read once, the run's files computed in memory.
#include "setup/install/config_plan.h"

#include "setup/config/configuration_writer.h"
#include "setup/config/server_file.h"
#include "setup/install/fatal_exit.h"
#include "setup/install/generation_store.h"
#include "setup/install/module_copy.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "setup/server/server_drive.h"

#include "platform/setupkit/install.h"
#include "platform/win/kernel/digest.h"
#include "platform/win/kernel/file_batch.h"
#include "platform/win/kernel/folders.h"

namespace {

constexpr size_t moduleLimit = 64 * 1024 * 1024;
const char* const thereState = "there";

std::string StateOf(const std::optional<std::string>& bytes, bool readable) {
    return !readable ? "unreadable" : bytes ? win::Sha256Hex(*bytes) : "none";
}

// The state of a file now, modules included: one too large for a text is read as a module.
std::string StateNow(const std::string& path) {
    const FileNow now = ReadFileNow(path);
    if (now.readable)
        return StateOf(now.bytes, true);
    const std::optional<std::string> bytes = win::ReadFileBytes(path, moduleLimit);
    return StateOf(bytes, bytes.has_value());
}

std::string FileNameOf(const std::string& path) {
    const size_t at = path.find_last_of(":\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// A file the server loads, and what it goes from and to.
struct Edit {
    std::string path;
    std::optional<std::string> before;
    std::string after;
};

// The backups of the configuration or the stop script of a run that changes something: the
// state before this run, written every run (a link at its name gives way to the file), and the
// first state once. Each takes original's owner and mode.
void PlanBackups(ConfigPlan& plan, const std::string& folder, const std::string& original,
                 const ServerFilePaths& paths, const std::string& bytes, uint16_t message) {
    const std::string backup = OnServer(folder, paths.backupPath);
    const FileNow now = ReadFileNow(backup);
    NoteRead(plan, backup, now.bytes, now.readable);
    plan.files.push_back({PlannedRole::Backup, backup, now.bytes, bytes, "", message, original});
    if (paths.firstBackupPath.empty())
        return;
    const std::string first = OnServer(folder, paths.firstBackupPath);
    // Made once and never written again: only whether it is there counts.
    const bool there = ServerFileExists(first);
    plan.reads.push_back({first, there ? thereState : "none"});
    if (!there)
        plan.files.push_back(
            {PlannedRole::FirstState, first, std::nullopt, bytes, "", message, original});
}

} // namespace

void NoteRead(ConfigPlan& plan, const std::string& path, const std::optional<std::string>& bytes,
              bool readable) {
    plan.reads.push_back({path, StateOf(bytes, readable)});
}

void NoteNow(ConfigPlan& plan, const std::string& path) {
    plan.reads.push_back({path, StateNow(path)});
}

void ListWrites(ConfigPlan& plan) {
    plan.preview.writes.clear();
    for (const PlannedFile& file : plan.files)
        plan.preview.writes.push_back({file.path, file.before.has_value()});
}

bool ServerStillAsPlanned(const ConfigPlan& plan) {
    for (const ConfigPlan::Read& read : plan.reads) {
        if (read.state == thereState ? !ServerFileExists(read.path)
                                     : StateNow(read.path) != read.state)
            return false;
    }
    return true;
}

ConfigPlan PlanConfig(SetupState& state) {
    ConfigPlan plan;
    ConfigPreview& preview = plan.preview;
    const std::string homeFolder = ServerFolderName(state, ServerDrive::Folder::Home);
    const std::string systemFolder = ServerFolderName(state, ServerDrive::Folder::System);
    preview.config.name = OnServer(homeFolder, state.configPath());
    preview.script.name = OnServer(systemFolder, state.stopScriptPath());
    std::vector<setupkit::CopyListFile> modules;
    {
        const ServerDrive home(state, ServerDrive::Folder::Home);
        if (!home.Mapped()) {
            plan.refusal = string_id::homePathFailed;
            return plan;
        }
        // The run backs the file up first: one that cannot be read whole is refused there, even
        // where the profile writes would make a new one.
        std::string text;
        if (ReadWholeFile(state.configPath(), text) != 0) {
            plan.refusal = string_id::configBackupFailed;
            return plan;
        }
        if (PreviewConfiguration(state, preview.config.before, preview.config.after) != 0) {
            plan.refusal = string_id::configWriteFailed;
            return plan;
        }
        preview.config.known = true;
        NoteRead(plan, preview.config.name, preview.config.before);
        QueueModules(state);
        if (setupkit::GrcReadCopyListFiles(modules) > 0)
            AbortSetup();
        ClearCopyList();
    }
    {
        const ServerDrive system(state, ServerDrive::Folder::System);
        if (!system.Mapped()) {
            plan.refusal = string_id::systemPathFailed;
            return plan;
        }
        if (PreviewChangerUnload(state.stopScriptPath(), preview.script.before,
                                 preview.script.after, plan.edit) != 0) {
            std::string text;
            plan.refusal = ReadWholeFile(state.stopScriptPath(), text) != 0
                               ? string_id::stopScriptBackupFailed
                               : string_id::stopScriptEditFailed;
            return plan;
        }
        preview.script.known = true;
        NoteRead(plan, preview.script.name, preview.script.before);
    }
    preview.scriptGainsUnload = plan.edit == StopScriptEdit::AddsUnload;
    preview.scriptHasUnload = plan.edit == StopScriptEdit::HasUnload;
    preview.scriptLacksTapeServer = plan.edit == StopScriptEdit::NoTapeServer;

    // The files the server loads, in the order they go in place: the modules, the stop script,
    // and the configuration, which names the driver, last.
    std::vector<PlannedFile> installed;
    for (const setupkit::CopyListFile& file : modules) {
        const std::string path = OnServer(homeFolder, file.destination);
        NoteRead(plan, path, file.replaced);
        ModuleChange module;
        module.name = FileNameOf(file.destination);
        module.replaces = file.replaced.has_value();
        module.sourceDigest = win::Sha256Hex(file.content);
        if (file.replaced)
            module.presentDigest = win::Sha256Hex(*file.replaced);
        module.same = file.replaced == file.content;
        preview.modules.push_back(module);
        if (!module.same)
            installed.push_back(
                {PlannedRole::Installed, path, file.replaced, file.content, "", 0, ""});
    }
    const std::string configBackup = OnServer(homeFolder, state.configBackupPath());
    const std::string scriptBackup = OnServer(systemFolder, state.stopScriptBackupPath());
    if (preview.script.Changes())
        installed.push_back({PlannedRole::Installed, preview.script.name, preview.script.before,
                             preview.script.after, scriptBackup, string_id::stopScriptEditFailed,
                             ""});
    if (preview.config.Changes())
        installed.push_back({PlannedRole::Installed, preview.config.name, preview.config.before,
                             preview.config.after, configBackup, string_id::configWriteFailed, ""});
    // The server has this configuration already: nothing is written, not even a backup, so that
    // a run repeated across a fleet tells the servers it changed from those it did not.
    if (installed.empty())
        return plan;

    // A run that changes the configuration or the stop script leaves a generation, its copy of
    // each file just before the run's own backup of it.
    std::optional<GenerationFiles> generation;
    if (preview.config.Changes() || preview.script.Changes()) {
        generation = PlanGeneration(
            state, Generation::Kind::Config, 0, FileNow{true, preview.config.before},
            FileNow{true, preview.script.before}, win::Sha256Hex(preview.config.after),
            win::Sha256Hex(preview.script.after), string_id::configBackupFailed,
            string_id::stopScriptBackupFailed);
        plan.generation = generation->number;
        if (!win::ListFolderFiles(HistoryFolder(state)))
            plan.makeFolder = HistoryFolder(state);
        for (const PlannedFile& record : generation->records)
            NoteNow(plan, record.path);
    }
    if (generation && generation->config)
        plan.files.push_back(*generation->config);
    PlanBackups(plan, homeFolder, preview.config.name, state.config, preview.config.before,
                string_id::configBackupFailed);
    if (generation && generation->script)
        plan.files.push_back(*generation->script);
    PlanBackups(plan, systemFolder, preview.script.name, state.stopScript, preview.script.before,
                string_id::stopScriptBackupFailed);
    if (generation)
        plan.files.insert(plan.files.end(), generation->records.begin(), generation->records.end());
    plan.files.insert(plan.files.end(), installed.begin(), installed.end());
    ListWrites(plan);
    return plan;
}
