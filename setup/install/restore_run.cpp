// The restore: checks, the generation chosen and its kept files checked, the preview, then the
// files replaced together as one run with its own generation.
#include "setup/install/restore_run.h"

#include "setup/install/change_preview.h"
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

// The state of a file now as the snapshot of the preview keeps it.
std::string StateOf(const FileNow& now) {
    return !now.readable ? "unreadable" : now.bytes ? *now.Digest() : "none";
}

} // namespace

int16_t RunRestore(SetupState& state, Prompter& prompter, const RestoreRequest& request) {
    if (CheckServerReady(state, prompter, string_id::restoreWhileActive) != 0)
        return -1;
    // The same locks as Config, from before the first read to the last write; a Config cut off
    // is put right before the generations are trusted.
    ConfigLock serverLock, homeLock;
    if (TakeConfigLocks(state, prompter, serverLock, homeLock) != 0 ||
        RecoverUnfinishedConfig(state, prompter, RecoveryRule::Ask, LockHeld::Yes) != 0)
        return -1;
    auto refuse = [&prompter](uint16_t message) {
        prompter.Stop(message);
        return int16_t{-1};
    };
    std::vector<Generation> generations;
    if (LoadGenerations(state, generations) != 0)
        return refuse(string_id::historyUnreadable);
    if (!NamesOutsideTheStore(state).empty())
        prompter.Warn(string_id::historyOutsideNames);
    uint16_t refusal = 0;
    const int target = ChooseTarget(generations, request, refusal);
    if (target < 0)
        return refuse(refusal);
    const Generation& chosen = *Find(generations, target);
    if (const std::string unsafe = UnsafeKeptFile(state, chosen); !unsafe.empty()) {
        prompter.StopWith(string_id::keptFileUnsafe, {unsafe});
        return -1;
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

    const FileNow configNow = ReadFileNow(ConfigOnServer(state));
    const FileNow scriptNow = ReadFileNow(ScriptOnServer(state));
    ConfigPreview preview;
    preview.restore = true;
    preview.configName = ConfigOnServer(state);
    preview.scriptName = ScriptOnServer(state);
    preview.configKnown = preview.scriptKnown = true;
    preview.configBefore = configNow.bytes.value_or("");
    preview.configAfter = config.value_or("");
    preview.scriptBefore = scriptNow.bytes.value_or("");
    preview.scriptAfter = script.value_or("");
    // The files the restore writes, in its transaction's order: what it replaces kept as its
    // generation, the files, the record.
    const int number = GenerationRecord(state, Generation::Kind::Restore, target).Number();
    if (configNow.bytes)
        preview.writes.push_back({SavedConfigPath(state, number), false});
    if (scriptNow.bytes)
        preview.writes.push_back({SavedScriptPath(state, number), false});
    if (script)
        preview.writes.push_back({ScriptOnServer(state), scriptNow.bytes.has_value()});
    if (config)
        preview.writes.push_back({ConfigOnServer(state), configNow.bytes.has_value()});
    preview.writes.push_back({GenerationRecordPath(state, number), false});
    if (!prompter.ShowPreview(preview) || request.previewOnly)
        return request.previewOnly ? 0 : -1;
    // What the program last left, against what is there: a change since is replaced only when
    // the administrator agrees, and is kept by the restore's own generation.
    const Generation* last = Last(generations);
    if ((!configNow.readable || configNow.Digest() != last->config.after || !scriptNow.readable ||
         scriptNow.Digest() != last->script.after) &&
        !prompter.Ask(string_id::confirmReplaceChange))
        return -1;
    if (StateOf(ReadFileNow(ConfigOnServer(state))) != StateOf(configNow) ||
        StateOf(ReadFileNow(ScriptOnServer(state))) != StateOf(scriptNow))
        return refuse(string_id::serverChangedUnderPreview);

    // One transaction: what the restore replaces kept as its own generation, then the files,
    // the configuration last. A file the state before did not have is left when there is none
    // now either; one there now cannot be taken away by the transaction.
    if (!configNow.readable || !scriptNow.readable || (!config && configNow.bytes) ||
        (!script && scriptNow.bytes))
        return refuse(string_id::restoreFailed);
    ConfigTransaction transaction(state);
    transaction.SetRun(IntentRecord::Run::Restore);
    GenerationRecord generation(state, Generation::Kind::Restore, target);
    // The generation takes the number the preview named, or the server changed under it.
    if (generation.Number() != number)
        return refuse(string_id::serverChangedUnderPreview);
    auto put = [&](const std::string& path, const FileNow& now,
                   const std::optional<std::string>& kept, const std::string& savedPath,
                   ConfigTransaction::Placed placed) {
        return !kept ||
               transaction.AddInstalled(path, path, now.bytes, *kept, now.bytes ? savedPath : "",
                                        string_id::restoreFailed, placed);
    };
    const bool queued =
        generation.KeepConfig(transaction, configNow, string_id::restoreFailed) &&
        generation.KeepScript(transaction, scriptNow, string_id::restoreFailed) &&
        put(ConfigOnServer(state), configNow, config, SavedConfigPath(state, number),
            ConfigTransaction::Placed::Last) &&
        put(ScriptOnServer(state), scriptNow, script, SavedScriptPath(state, number),
            ConfigTransaction::Placed::InTurn) &&
        generation.QueueRecord(transaction,
                               config ? win::Sha256Hex(*config) : std::optional<std::string>(),
                               script ? win::Sha256Hex(*script) : std::optional<std::string>());
    if (!queued)
        return refuse(string_id::restoreFailed);
    if (transaction.Commit(state, prompter) != 0)
        return -1;
    generation.Finish();
    prompter.Inform(string_id::restoreSucceeded);
    return 0;
}
