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
#include "platform/win/kernel/folder_cache.h"
#include "platform/win/kernel/folders.h"

#include <algorithm>
#include <iterator>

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

const std::string& TextOf(const ConfigPlan& plan, PlannedText text, const std::string& own) {
    switch (text) {
    case PlannedText::ConfigBefore:
        return plan.preview.config.before;
    case PlannedText::ConfigAfter:
        return plan.preview.config.after;
    case PlannedText::ScriptBefore:
        return plan.preview.script.before;
    case PlannedText::ScriptAfter:
        return plan.preview.script.after;
    case PlannedText::Own:
        break;
    }
    return own;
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
                 const ServerFilePaths& paths, PlannedText text, const std::string& digest,
                 uint16_t message) {
    const std::string backup = OnServer(folder, paths.backupPath);
    FileNow now = ReadFileNow(backup);
    NoteRead(plan, backup, now.bytes, now.readable);
    PlannedFile file{PlannedRole::Backup, backup, std::move(now.bytes), "", "", message, original};
    if (file.before)
        file.beforeDigest = plan.reads.back().state;
    file.afterDigest = digest;
    file.afterIn = text;
    plan.files.push_back(std::move(file));
    if (paths.firstBackupPath.empty())
        return;
    const std::string first = OnServer(folder, paths.firstBackupPath);
    // Made once and never written again: only whether it is there counts.
    const bool there = ServerFileExists(first);
    plan.reads.push_back({first, there ? thereState : "none"});
    if (!there) {
        plan.files.push_back(
            {PlannedRole::FirstState, first, std::nullopt, "", "", message, original});
        plan.files.back().afterDigest = digest;
        plan.files.back().afterIn = text;
    }
}

// True when the file read is still as the plan read it. A file whose bytes the plan holds is
// compared with them as it is read, with no digest to compute and no second copy held.
bool StillAsRead(const ConfigPlan& plan, const ConfigPlan::Read& read) {
    if (read.state == thereState)
        return ServerFileExists(read.path);
    if (read.held != PlannedText::Own)
        return win::FileHoldsBytes(read.path, TextOf(plan, read.held, ""));
    for (const PlannedFile& file : plan.files)
        if (file.before && file.beforeDigest == read.state && file.path == read.path)
            return win::FileHoldsBytes(read.path, *BytesBefore(plan, file));
    return StateNow(read.path) == read.state;
}

} // namespace

void NoteRead(ConfigPlan& plan, const std::string& path, const std::optional<std::string>& bytes,
              bool readable) {
    plan.reads.push_back({path, StateOf(bytes, readable)});
}

void NoteNow(ConfigPlan& plan, const std::string& path) {
    plan.reads.push_back({path, StateNow(path)});
}

const std::string* BytesBefore(const ConfigPlan& plan, const PlannedFile& file) {
    return file.before ? &TextOf(plan, file.beforeIn, *file.before) : nullptr;
}

const std::string& BytesAfter(const ConfigPlan& plan, const PlannedFile& file) {
    return TextOf(plan, file.afterIn, file.after);
}

void ListWrites(ConfigPlan& plan) {
    plan.preview.writes.clear();
    for (const PlannedFile& file : plan.files)
        plan.preview.writes.push_back({file.path, file.before.has_value()});
}

bool ServerStillAsPlanned(const ConfigPlan& plan) {
    // Others' changes since the plan are what is looked for: the folders are listed afresh.
    win::LookAfresh();
    for (const ConfigPlan::Read& read : plan.reads)
        if (!StillAsRead(plan, read))
            return false;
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
    }
    // Each text hashed once: the digests go with every planned file and record that has it.
    const std::string configBefore = win::Sha256Hex(preview.config.before);
    const std::string scriptBefore = win::Sha256Hex(preview.script.before);
    plan.reads.push_back({preview.config.name, configBefore, PlannedText::ConfigBefore});
    plan.reads.push_back({preview.script.name, scriptBefore, PlannedText::ScriptBefore});
    preview.scriptGainsUnload = plan.edit == StopScriptEdit::AddsUnload;
    preview.scriptHasUnload = plan.edit == StopScriptEdit::HasUnload;
    preview.scriptLacksTapeServer = plan.edit == StopScriptEdit::NoTapeServer;

    // The files the server loads, in the order they go in place: the modules, the stop script,
    // and the configuration, which names the driver, last.
    std::vector<PlannedFile> installed;
    std::vector<ModuleNow> changedModules;
    for (setupkit::CopyListFile& file : modules) {
        const std::string path = OnServer(homeFolder, file.destination);
        ModuleChange module;
        module.name = FileNameOf(file.destination);
        module.replaces = file.replaced.has_value();
        module.sourceDigest = win::Sha256Hex(file.content);
        if (file.replaced)
            module.presentDigest = win::Sha256Hex(*file.replaced);
        plan.reads.push_back({path, file.replaced ? module.presentDigest : "none"});
        module.same = file.replaced == file.content;
        preview.modules.push_back(module);
        if (!module.same) {
            changedModules.push_back({module.name, file.replaced, module.sourceDigest});
            installed.push_back({PlannedRole::Installed, path, std::move(file.replaced),
                                 std::move(file.content), "", 0, ""});
            installed.back().beforeDigest = module.presentDigest;
            installed.back().afterDigest = module.sourceDigest;
        }
    }
    const std::string configBackup = OnServer(homeFolder, state.configBackupPath());
    const std::string scriptBackup = OnServer(systemFolder, state.stopScriptBackupPath());
    // An unchanged text's digest after is its digest before.
    const std::string configAfter =
        preview.config.Changes() ? win::Sha256Hex(preview.config.after) : configBefore;
    const std::string scriptAfter =
        preview.script.Changes() ? win::Sha256Hex(preview.script.after) : scriptBefore;
    auto install = [&](const PreviewFile& edited, const std::string& saved, uint16_t message,
                       PlannedText beforeIn, const std::string& before, PlannedText afterIn,
                       const std::string& after) {
        installed.push_back({PlannedRole::Installed, edited.name, "", "", saved, message, ""});
        installed.back().beforeDigest = before;
        installed.back().afterDigest = after;
        installed.back().beforeIn = beforeIn;
        installed.back().afterIn = afterIn;
    };
    if (preview.script.Changes())
        install(preview.script, scriptBackup, string_id::stopScriptEditFailed,
                PlannedText::ScriptBefore, scriptBefore, PlannedText::ScriptAfter, scriptAfter);
    if (preview.config.Changes())
        install(preview.config, configBackup, string_id::configWriteFailed,
                PlannedText::ConfigBefore, configBefore, PlannedText::ConfigAfter, configAfter);
    // The server has this configuration already: nothing is written, not even a backup, so that
    // a run repeated across a fleet tells the servers it changed from those it did not.
    if (installed.empty())
        return plan;

    // A run that changes a file leaves a generation: its copy of each file just before the run's
    // own backup of it, and of each module it replaces.
    std::optional<GenerationFiles> generation;
    {
        // The texts lent to the generation's plan and taken back: not copied for it.
        FileNow configNow{true, std::move(preview.config.before), configBefore};
        FileNow scriptNow{true, std::move(preview.script.before), scriptBefore};
        generation = PlanGeneration(state, Generation::Kind::Config, 0, configNow, scriptNow,
                                    configAfter, scriptAfter, string_id::configBackupFailed,
                                    string_id::stopScriptBackupFailed, changedModules);
        preview.config.before = std::move(*configNow.bytes);
        preview.script.before = std::move(*scriptNow.bytes);
        plan.generation = generation->number;
        if (!win::ListFolderFiles(HistoryFolder(state)))
            plan.makeFolder = HistoryFolder(state);
        for (const PlannedFile& record : generation->records)
            NoteNow(plan, record.path);
    }
    // The generation's copies are the texts before, held once by the preview.
    auto keep = [&](std::optional<PlannedFile>& copy, PlannedText text) {
        if (!copy)
            return;
        std::string().swap(copy->after);
        copy->afterIn = text;
        plan.files.push_back(std::move(*copy));
    };
    if (generation)
        keep(generation->config, PlannedText::ConfigBefore);
    PlanBackups(plan, homeFolder, preview.config.name, state.config, PlannedText::ConfigBefore,
                configBefore, string_id::configBackupFailed);
    if (generation)
        keep(generation->script, PlannedText::ScriptBefore);
    PlanBackups(plan, systemFolder, preview.script.name, state.stopScript,
                PlannedText::ScriptBefore, scriptBefore, string_id::stopScriptBackupFailed);
    if (generation) {
        std::move(generation->modules.begin(), generation->modules.end(),
                  std::back_inserter(plan.files));
        std::move(generation->records.begin(), generation->records.end(),
                  std::back_inserter(plan.files));
    }
    std::move(installed.begin(), installed.end(), std::back_inserter(plan.files));
    ListWrites(plan);
    return plan;
}
