// The restore: checks, the generation chosen and its kept files checked, the preview, then the
// files replaced together as one run with its own generation.
#include "setup/install/restore_run.h"

#include "setup/install/config_plan.h"
#include "setup/install/config_recovery.h"
#include "setup/install/config_run.h"
#include "setup/install/config_transaction.h"
#include "setup/install/generation_store.h"
#include "setup/install/hand_edit.h"
#include "setup/model/config_changes.h"
#include "setup/model/generation_description.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "setup/server/config_lock.h"

#include "platform/win/kernel/digest.h"
#include "platform/win/kernel/folders.h"
#include "platform/win/kernel/profile.h"

#include <algorithm>
#include <string>
#include <tuple>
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

// The numbers of the generations a restore can name, for the refusal that names them.
std::string KeptNumbers(const std::vector<Generation>& generations) {
    std::string numbers;
    for (const Generation& generation : generations)
        if (generation.finished)
            numbers += (numbers.empty() ? "" : ", ") + std::to_string(generation.number);
    return numbers;
}

// The number of the generation to go back before; -1 and the refusal (with what it names) when
// there is none. A damaged record refuses only a restore that needs it: the one named, one the
// plain restore's search passes, or the newest, which tells what the program last left.
int ChooseTarget(const SetupState& state, const std::vector<Generation>& generations,
                 const std::vector<int>& damaged, const RestoreRequest& request, uint16_t& refusal,
                 std::vector<std::string>& inserts) {
    auto refuse = [&](uint16_t message, std::string insert = {}) {
        refusal = message;
        if (!insert.empty())
            inserts = {std::move(insert)};
        return -1;
    };
    auto damagedRecord = [&](int number) {
        return refuse(string_id::historyUnreadable, GenerationRecordPath(state, number));
    };
    const Generation* last = Last(generations);
    if (!last && damaged.empty())
        return refuse(string_id::noBackupToRestore);
    if (!damaged.empty() && (!last || damaged.back() > last->number))
        return damagedRecord(damaged.back());
    if (request.generation >= 0) {
        if (Find(generations, request.generation))
            return request.generation;
        if (std::binary_search(damaged.begin(), damaged.end(), request.generation))
            return damagedRecord(request.generation);
        return refuse(string_id::generationNotKept, KeptNumbers(generations));
    }
    const UndoSearch search = FindUndoTarget(generations, damaged);
    switch (search.end) {
    case UndoSearch::End::Found:
        return search.target;
    case UndoSearch::End::Damaged:
        return damagedRecord(search.damagedRecord);
    case UndoSearch::End::Removed:
        return refuse(string_id::olderGenerationsRemoved, state.serverName);
    case UndoSearch::End::FirstState:
        break;
    }
    return refuse(string_id::nothingToRestore);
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
                       const std::vector<Generation>& generations, const std::vector<int>& damaged,
                       const Generation*& last) {
    ConfigPlan plan;
    auto refuse = [&plan](uint16_t message) {
        plan.refusal = message;
        return plan;
    };
    uint16_t refusal = 0;
    const int target =
        ChooseTarget(state, generations, damaged, request, refusal, plan.refusalInserts);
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
    for (auto [path, digest, bytes] :
         {std::tuple{SavedConfigPath(state, target), &chosen.config.before, &config},
          std::tuple{SavedScriptPath(state, target), &chosen.script.before, &script}})
        if (const uint16_t kept = ReadKept(path, *digest, *bytes); kept != 0) {
            plan.refusalInserts = {path};
            return refuse(kept);
        }
    // The reader's own test of a configuration: it is profile text.
    if (config && !win::ListPrivateProfile(SavedConfigPath(state, target)))
        return refuse(string_id::backupUnreadable);

    const std::string configPath = ConfigOnServer(state);
    const std::string scriptPath = ScriptOnServer(state);
    const FileNow configNow = ReadFileNow(configPath);
    const FileNow scriptNow = ReadFileNow(scriptPath);
    NoteRead(plan, configPath, configNow.bytes, configNow.readable);
    NoteRead(plan, scriptPath, scriptNow.bytes, scriptNow.readable);
    // A file the state before did not have is taken away.
    if (!configNow.readable || !scriptNow.readable)
        return refuse(string_id::restoreFailed);
    ConfigPreview& preview = plan.preview;
    preview.restore = true;
    preview.restoreBefore = chosen;
    preview.config = {configPath, true, configNow.bytes.value_or(""), config.value_or("")};
    preview.script = {scriptPath, true, scriptNow.bytes.value_or(""), script.value_or("")};
    preview.handEdits = HandEdits(state, *last, configNow, scriptNow);

    // The modules the generation's run replaced, put back from its copies, and those it added
    // taken away. The restore's own generation keeps those it replaces or removes, in the same
    // order.
    struct ModuleBack {
        std::string path;
        FileNow now;
        std::optional<std::string> kept;
    };
    std::vector<ModuleBack> modulesBack;
    std::vector<ModuleNow> modulesNow;
    for (size_t k = 0; k < chosen.modules.size(); ++k) {
        const ModuleDigests& module = chosen.modules[k];
        const std::string keptPath = SavedModulePath(state, target, k + 1);
        std::optional<std::string> kept;
        if (const uint16_t damaged = ReadKept(keptPath, module.digests.before, kept);
            damaged != 0) {
            plan.refusalInserts = {keptPath};
            return refuse(damaged);
        }
        const std::string path = ModuleOnServer(state, module.name);
        const FileNow now = ReadFileNow(path);
        NoteRead(plan, path, now.bytes, now.readable);
        if (!now.readable)
            return refuse(string_id::restoreFailed);
        if (now.bytes == kept)
            continue;
        ModuleChange change;
        change.name = module.name;
        change.replaces = now.bytes.has_value();
        change.sourceDigest = module.digests.before.value_or("");
        change.presentDigest = now.Digest().value_or("");
        preview.modules.push_back(change);
        modulesNow.push_back({module.name, now.bytes, module.digests.before});
        modulesBack.push_back({path, now, kept});
    }

    // In the commit's order: what the restore replaces kept as its own generation, the
    // records, then the files, the configuration last.
    const GenerationFiles generation =
        PlanGeneration(state, Generation::Kind::Restore, target, configNow, scriptNow,
                       config ? win::Sha256Hex(*config) : std::optional<std::string>(),
                       script ? win::Sha256Hex(*script) : std::optional<std::string>(),
                       string_id::restoreFailed, string_id::restoreFailed, modulesNow);
    plan.generation = generation.number;
    if (!win::ListFolderFiles(HistoryFolder(state)))
        plan.makeFolder = HistoryFolder(state);
    for (const PlannedFile& record : generation.records)
        NoteNow(plan, record.path);
    for (const std::optional<PlannedFile>& kept : {generation.config, generation.script})
        if (kept)
            plan.files.push_back(*kept);
    plan.files.insert(plan.files.end(), generation.modules.begin(), generation.modules.end());
    plan.files.insert(plan.files.end(), generation.records.begin(), generation.records.end());
    auto put = [&](const std::string& path, const FileNow& now,
                   const std::optional<std::string>& kept, const std::string& saved) {
        if (now.bytes != kept)
            plan.files.push_back({kept ? PlannedRole::Installed : PlannedRole::Removed, path,
                                  now.bytes, kept.value_or(""), now.bytes ? saved : "",
                                  string_id::restoreFailed, ""});
    };
    for (size_t i = 0; i < modulesBack.size(); ++i)
        put(modulesBack[i].path, modulesBack[i].now, modulesBack[i].kept,
            SavedModulePath(state, generation.number, i + 1));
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
    // is put right before the generations are trusted (a preview only tells of it: it writes
    // nothing).
    ConfigLock serverLock, homeLock;
    if (TakeConfigLocks(state, prompter, serverLock, homeLock) != 0 ||
        RecoverUnfinishedConfig(state, prompter,
                                request.previewOnly ? RecoveryRule::Report : RecoveryRule::Ask,
                                LockHeld::Yes) != 0)
        return RunOutcome::Refused;
    auto refuse = [&prompter](uint16_t message, const std::vector<std::string>& inserts = {}) {
        if (inserts.empty())
            prompter.Stop(message);
        else
            prompter.StopWith(message, inserts);
        return RunOutcome::Refused;
    };
    std::vector<Generation> generations;
    std::vector<int> damaged;
    LoadGenerations(state, generations, &damaged);
    if (!NamesOutsideTheStore(state).empty())
        prompter.Warn(string_id::historyOutsideNames);
    const Generation* last = nullptr;
    ConfigPlan plan = PlanRestore(state, request, generations, damaged, last);
    ShownPreview shown(prompter, plan.preview); // ends before the plan
    if (plan.refusal != 0)
        return refuse(plan.refusal, plan.refusalInserts);
    if (!shown.Show())
        return RunOutcome::Declined;
    if (request.previewOnly)
        return RunOutcome::Done;
    // What the program last left, against what is there: a change since is replaced only when
    // the administrator agrees, and is kept by the restore's own generation.
    // The plan read the configuration first and the stop script second.
    auto lastLeft = [&](size_t read, const std::optional<std::string>& after) {
        return plan.reads[read].state == after.value_or("none");
    };
    const std::string target = GenerationDescription(*plan.preview.restoreBefore);
    if ((!lastLeft(0, last->config.after) || !lastLeft(1, last->script.after)) &&
        !prompter.AskWith(string_id::confirmReplaceChange, {target}))
        return RunOutcome::Declined;
    if (!ServerStillAsPlanned(plan))
        return refuse(string_id::serverChangedUnderPreview);
    const RunOutcome outcome = CommitPlan(state, prompter, plan);
    if (outcome != RunOutcome::Done)
        return outcome;
    RemoveOldGenerations(state);
    prompter.InformWith(string_id::restoreSucceeded, {target});
    return outcome;
}
