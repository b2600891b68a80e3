// The Config run: checks and locks, the plan, the preview and the question, the commit.
#include "setup/install/config_run.h"

#include "setup/install/config_plan.h"
#include "setup/install/config_recovery.h"
#include "setup/install/config_transaction.h"
#include "setup/install/generation_store.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "setup/server/config_lock.h"
#include "setup/server/server_discovery.h"

#include "platform/win/kernel/no_case.h"

namespace {

// The server that holds the backup server's home directory (homePath's server part): another
// server than the chosen one when the home file names one.
std::string HomeServer(const SetupState& state) {
    const size_t slash = state.homePath.find('/');
    return slash == std::string::npos ? state.serverName : state.homePath.substr(0, slash);
}

} // namespace

int16_t TakeConfigLocks(SetupState& state, Prompter& prompter, ConfigLock& serverLock,
                        ConfigLock& homeLock) {
    const std::string home = HomeServer(state);
    if (serverLock.Take(state.serverName, prompter) != 0)
        return -1;
    if (!win::EqualNoCase(home, state.serverName) && homeLock.Take(home, prompter) != 0) {
        serverLock.Release();
        return -1;
    }
    return 0;
}

RunOutcome RunConfig(SetupState& state, Prompter& prompter, const ConfigRequest& request) {
    if (CheckServerReady(state, prompter, string_id::backupServerActive) != 0)
        return RunOutcome::Refused;
    // Held until the run returns, from before the plan reads the server: no other run of this
    // program changes it while the administrator reads; a killed program holds them no more.
    ConfigLock serverLock, homeLock;
    if (TakeConfigLocks(state, prompter, serverLock, homeLock) != 0)
        return RunOutcome::Refused;
    // A run cut off since the server was chosen is put right before this one begins; a preview
    // has told of it when the server was chosen.
    if (!request.previewOnly &&
        RecoverUnfinishedConfig(state, prompter, RecoveryRule::Ask, LockHeld::Yes) != 0)
        return RunOutcome::Refused;
    if (!request.showPreview && !request.previewOnly && !prompter.Ask(string_id::confirmConfig))
        return RunOutcome::Declined;
    ConfigPlan plan = PlanConfig(state);
    ShownPreview shown(prompter, plan.preview); // ends before the plan
    if (plan.refusal != 0) {
        prompter.Stop(plan.refusal);
        return RunOutcome::Refused;
    }
    if (request.showPreview || request.previewOnly) {
        // What the run will write, shown before the question: Cancel stops with nothing changed.
        if (!shown.Show())
            return RunOutcome::Declined;
        if (request.previewOnly)
            return plan.Changes() ? RunOutcome::Done : RunOutcome::Unchanged;
        // Nothing is written, not even a backup, so that a run repeated across a fleet tells the
        // servers it changed from those it did not.
        if (!plan.Changes()) {
            prompter.Inform(string_id::configUnchanged);
            if (plan.edit == StopScriptEdit::NoTapeServer)
                prompter.Warn(string_id::addUnloadByHand);
            return RunOutcome::Unchanged;
        }
        if (!prompter.Ask(string_id::confirmConfig))
            return RunOutcome::Declined;
        // A program that ignores the lock may have changed a file while the preview was read.
        if (!ServerStillAsPlanned(plan)) {
            prompter.Stop(string_id::serverChangedUnderPreview);
            return RunOutcome::Refused;
        }
    }
    const RunOutcome outcome = CommitPlan(state, prompter, plan);
    if (outcome != RunOutcome::Done && outcome != RunOutcome::Unchanged)
        return outcome;
    if (plan.generation != 0) {
        if (outcome == RunOutcome::Done)
            KeepWrittenCopies(state, plan.generation, plan.preview.config.after,
                              plan.preview.script.after);
        RemoveOldGenerations(state);
    }
    prompter.Inform(string_id::setupSucceeded);
    // Once a run, however many there are: the restores that need one are refused.
    if (const std::string damaged = plan.generation != 0 ? DamagedRecordList(state) : "";
        !damaged.empty())
        prompter.WarnWith(string_id::configFoundDamagedRecord, {damaged});
    // The configuration and the modules are in place; only the stop script is left to the
    // administrator, who is told so on its own.
    if (plan.edit == StopScriptEdit::NoTapeServer)
        prompter.Warn(string_id::addUnloadByHand);
    return outcome;
}

int16_t CheckServerReady(SetupState& state, Prompter& prompter, uint16_t activeMessage) {
    if (state.serverName.empty()) {
        prompter.Stop(string_id::noServerSelected);
        return -1;
    }
    if (state.homePath.empty()) {
        prompter.Stop(string_id::noHomeDirectory);
        return -1;
    }
    // Every server the run writes to: the home file may lead to another one.
    const std::string home = HomeServer(state);
    if (IsBackupServerActive(state.serverName) ||
        (!win::EqualNoCase(home, state.serverName) && IsBackupServerActive(home))) {
        prompter.Stop(activeMessage);
        return -1;
    }
    return 0;
}
