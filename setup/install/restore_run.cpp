// The restore: checks, the generation chosen and its kept files checked, the preview, then the
// files replaced together as one run with its own generation.
#include "setup/install/restore_run.h"

#include "setup/install/config_plan.h"
#include "setup/install/config_recovery.h"
#include "setup/install/config_run.h"
#include "setup/install/config_transaction.h"
#include "setup/install/generation_store.h"
#include "setup/model/config_changes.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "setup/server/config_lock.h"

#include "platform/win/kernel/digest.h"
#include "platform/win/kernel/folders.h"
#include "platform/win/kernel/profile.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const Generation* Find(const std::vector<Generation>& generations, int number) {
    for (const Generation& generation : generations)
        if (generation.number == number && generation.finished)
            return &generation;
    return nullptr;
}

// The last finished generation: what the program last left on the server.
const Generation* Last(const std::vector<Generation>& generations) {
    const auto last =
        std::find_if(generations.rbegin(), generations.rend(),
                     [](const Generation& generation) { return generation.finished; });
    return last == generations.rend() ? nullptr : &*last;
}

// The number of the generation to go back before; -1 and the refusal when there is none.
int ChooseTarget(const std::vector<Generation>& generations, const RestoreRequest& request,
                 uint16_t& refusal) {
    if (!Last(generations)) {
        refusal = string_id::noBackupToRestore;
        return -1;
    }
    if (request.generation >= 0) {
        if (Find(generations, request.generation))
            return request.generation;
        refusal = string_id::generationNotKept;
        return -1;
    }
    const int target = UndoTarget(generations);
    if (target == 0) {
        refusal = string_id::nothingToRestore;
        return -1;
    }
    return target;
}

// One kept file of the generation, checked against its recorded digest: 0, or the refusal.
uint16_t ReadKept(const std::string& path, const std::optional<std::string>& digest,
                  std::optional<std::string>& bytes) {
    bytes.reset();
    if (!digest)
        return 0; // the state before had no such file
    const FileNow kept = ReadFileNow(path);
    if (!kept.bytes || kept.Digest() != digest)
        return string_id::savedFileDamaged;
    bytes = kept.bytes;
    return 0;
}

} // namespace

namespace {

// The restore's plan: the generation chosen and its kept files checked, the files now, what the
// restore puts in place and the generation it leaves. Refusals as RunRestore says.
ConfigPlan PlanRestore(SetupState& state, const RestoreRequest& request,
                       const std::vector<Generation>& generations, const Generation*& last) {
    ConfigPlan plan;
    auto refuse = [&plan](uint16_t message) {
        plan.refusal = message;
        return plan;
    };
    uint16_t refusal = 0;
    const int target = ChooseTarget(generations, request, refusal);
    if (target < 0)
        return refuse(refusal);
    last = Last(generations);
    const Generation& chosen = *Find(generations, target);
    if (std::string unsafe = UnsafeKeptFile(state, chosen); !unsafe.empty()) {
        plan.refusalInserts = {std::move(unsafe)};
        return refuse(string_id::keptFileUnsafe);
    }
    std::optional<std::string> config;
    std::optional<std::string> script;
    if (const uint16_t damaged =
            ReadKept(SavedConfigPath(state, target), chosen.config.before, config);
        damaged != 0)
        return refuse(damaged);
    if (const uint16_t damaged =
            ReadKept(SavedScriptPath(state, target), chosen.script.before, script);
        damaged != 0)
        return refuse(damaged);
    // The reader's own test of a configuration: it is profile text.
    if (config && !win::ListPrivateProfile(SavedConfigPath(state, target)))
        return refuse(string_id::backupUnreadable);

    const std::string configPath = ConfigOnServer(state);
    const std::string scriptPath = ScriptOnServer(state);
    const FileNow configNow = ReadFileNow(configPath);
    const FileNow scriptNow = ReadFileNow(scriptPath);
    NoteRead(plan, configPath, configNow.bytes, configNow.readable);
    NoteRead(plan, scriptPath, scriptNow.bytes, scriptNow.readable);
    // A file the state before did not have is left when there is none now either; one there
    // now cannot be taken away.
    if (!configNow.readable || !scriptNow.readable || (!config && configNow.bytes) ||
        (!script && scriptNow.bytes))
        return refuse(string_id::restoreFailed);
    ConfigPreview& preview = plan.preview;
    preview.restore = true;
    preview.config = {configPath, true, configNow.bytes.value_or(""), config.value_or("")};
    preview.script = {scriptPath, true, scriptNow.bytes.value_or(""), script.value_or("")};

    // In the commit's order: what the restore replaces kept as its own generation, the
    // records, then the files, the configuration last.
    const GenerationFiles generation =
        PlanGeneration(state, Generation::Kind::Restore, target, configNow, scriptNow,
                       config ? win::Sha256Hex(*config) : std::optional<std::string>(),
                       script ? win::Sha256Hex(*script) : std::optional<std::string>(),
                       string_id::restoreFailed, string_id::restoreFailed);
    plan.generation = generation.number;
    if (!win::ListFolderFiles(HistoryFolder(state)))
        plan.makeFolder = HistoryFolder(state);
    for (const PlannedFile& record : generation.records)
        NoteNow(plan, record.path);
    for (const std::optional<PlannedFile>& kept : {generation.config, generation.script})
        if (kept)
            plan.files.push_back(*kept);
    plan.files.insert(plan.files.end(), generation.records.begin(), generation.records.end());
    auto put = [&](const std::string& path, const FileNow& now,
                   const std::optional<std::string>& kept, const std::string& saved) {
        if (kept && now.bytes != kept)
            plan.files.push_back({PlannedRole::Installed, path, now.bytes, *kept,
                                  now.bytes ? saved : "", string_id::restoreFailed, ""});
    };
    put(scriptPath, scriptNow, script, SavedScriptPath(state, generation.number));
    put(configPath, configNow, config, SavedConfigPath(state, generation.number));
    ListWrites(plan);
    return plan;
}

} // namespace

RunOutcome RunRestore(SetupState& state, Prompter& prompter, const RestoreRequest& request) {
    if (CheckServerReady(state, prompter, string_id::restoreWhileActive) != 0)
        return RunOutcome::Refused;
    // The same locks as Config, from before the first read to the last write; a Config cut off
    // is put right before the generations are trusted.
    ConfigLock serverLock, homeLock;
    if (TakeConfigLocks(state, prompter, serverLock, homeLock) != 0 ||
        RecoverUnfinishedConfig(state, prompter, RecoveryRule::Ask, LockHeld::Yes) != 0)
        return RunOutcome::Refused;
    auto refuse = [&prompter](uint16_t message, const std::vector<std::string>& inserts = {}) {
        if (inserts.empty())
            prompter.Stop(message);
        else
            prompter.StopWith(message, inserts);
        return RunOutcome::Refused;
    };
    std::vector<Generation> generations;
    if (LoadGenerations(state, generations) != 0)
        return refuse(string_id::historyUnreadable);
    if (!NamesOutsideTheStore(state).empty())
        prompter.Warn(string_id::historyOutsideNames);
    const Generation* last = nullptr;
    const ConfigPlan plan = PlanRestore(state, request, generations, last);
    if (plan.refusal != 0)
        return refuse(plan.refusal, plan.refusalInserts);
    if (!prompter.ShowPreview(plan.preview))
        return RunOutcome::Declined;
    if (request.previewOnly)
        return RunOutcome::Done;
    // What the program last left, against what is there: a change since is replaced only when
    // the administrator agrees, and is kept by the restore's own generation.
    // The plan read the configuration first and the stop script second.
    auto lastLeft = [&](size_t read, const std::optional<std::string>& after) {
        return plan.reads[read].state == after.value_or("none");
    };
    if ((!lastLeft(0, last->config.after) || !lastLeft(1, last->script.after)) &&
        !prompter.Ask(string_id::confirmReplaceChange))
        return RunOutcome::Declined;
    if (!ServerStillAsPlanned(plan))
        return refuse(string_id::serverChangedUnderPreview);
    const RunOutcome outcome = CommitPlan(state, prompter, plan);
    if (outcome != RunOutcome::Done)
        return outcome;
    RemoveOldGenerations(state);
    prompter.Inform(string_id::restoreSucceeded);
    return outcome;
}
