// The whole job: each call is one step of the administrator's work, made by the one function of
// the rooms below that makes it.
#include "setup/job/changer_setup.h"

#include "setup/config/server_file.h"
#include "setup/install/config_recovery.h"
#include "setup/install/config_run.h"
#include "setup/install/intent_record.h"
#include "setup/install/restore_run.h"
#include "setup/install/server_choice.h"
#include "setup/job/response_file.h"
#include "setup/job/response_record.h"
#include "setup/model/changer_entry.h"
#include "setup/model/changer_type.h"
#include "setup/model/editor_rules.h"
#include "setup/model/string_ids.h"
#include "setup/server/server_discovery.h"

#include "platform/win/kernel/folder_cache.h"

#include <algorithm>
#include <utility>

// The prompter the runs below are given: the caller's, with what the job needs to know of the
// answers kept on the way (the record, whether a run went past its confirmation, the last stop).
class ChangerSetup::Asker : public Prompter {
public:
    // Holds a reference to the job's own record pointer, not its value, so a later RecordInto, or
    // one with nullptr, takes effect here at once.
    Asker(Prompter& outer, ResponseFile*& record) : outer(outer), record(record) {}

    void Stop(uint16_t textId) override {
        // Kept for Recover, which reads the number after the run to learn which message refused
        // it.
        lastStop = textId;
        outer.Stop(textId);
    }
    void StopWith(uint16_t textId, const std::vector<std::string>& inserts) override {
        lastStop = textId;
        outer.StopWith(textId, inserts);
    }
    void Inform(uint16_t textId) override { outer.Inform(textId); }
    void Warn(uint16_t textId) override { outer.Warn(textId); }
    void InformWith(uint16_t textId, const std::vector<std::string>& inserts) override {
        outer.InformWith(textId, inserts);
    }
    void WarnWith(uint16_t textId, const std::vector<std::string>& inserts) override {
        outer.WarnWith(textId, inserts);
    }
    // Goes through AskWith with no inserts, so that answers are recorded in one place; AskWith
    // then calls the outer prompter's plain Ask again.
    bool Ask(uint16_t textId) override { return AskWith(textId, {}); }
    bool AskWith(uint16_t textId, const std::vector<std::string>& inserts) override {
        const bool yes = inserts.empty() ? outer.Ask(textId) : outer.AskWith(textId, inserts);
        if (record)
            RecordAnswer(*record, textId, yes);
        return yes;
    }
    std::array<int16_t, scsiIdCount>
    AskDriveIds(const std::string& groupName,
                const std::array<bool, scsiIdCount>& heldIds) override {
        const std::array<int16_t, scsiIdCount> ticked = outer.AskDriveIds(groupName, heldIds);
        if (record)
            RecordDriveIds(*record, groupName, ticked);
        return ticked;
    }
    bool ShowPreview(const ConfigPreview& preview) override { return outer.ShowPreview(preview); }
    void KeepPreview(ConfigPreview&& preview) override {
        // When not reporting, the preview is not moved from and nothing is held here.
        if (reporting)
            lastPreview = std::move(preview);
    }
    void ShowWaitBox() override { outer.ShowWaitBox(); }
    void HideWaitBox() override { outer.HideWaitBox(); }
    void ShowProgress(uint64_t done, uint64_t total) override { outer.ShowProgress(done, total); }

    Prompter& outer;
    ResponseFile*& record;
    bool reporting = false; // ReportRuns
    ConfigPreview lastPreview;
    uint16_t lastStop = 0;
};

// Members are initialised in declaration order, so the asker is made before record gets its
// nullptr. That works because its constructor only binds the reference; it must not read record
// there.
ChangerSetup::ChangerSetup(Prompter& prompter)
    : asker(std::make_unique<Asker>(prompter, record)), recoveryRule(RecoveryRule::Ask) {
    state.LoadPathPatterns();
}

ChangerSetup::~ChangerSetup() = default;

void ChangerSetup::RecordInto(ResponseFile* file) {
    record = file;
}

void ChangerSetup::SetRecoveryRule(RecoveryRule rule) {
    recoveryRule = rule;
}

RecoveryReport ChangerSetup::InspectRecovery() const {
    return InspectUnfinishedConfig(state);
}

int16_t ChangerSetup::FindServers(std::vector<std::string>& names) {
    return FindBackupServers(*asker, names);
}

void ChangerSetup::ChooseServer(const std::string& name, Recovery recovery) {
    // Must come before Load: the load may ask questions, and their answers belong in the record
    // started afresh for this server, not in the one it replaces.
    if (record)
        RecordServer(*record, name);
    state.serverName = name;
    Load(recovery);
}

void ChangerSetup::RecoverChosenServer() {
    if (!recoveryPending)
        return;
    // Cleared before the recovery, so a second call does nothing even when the record is left
    // standing.
    recoveryPending = false;
    Recover();
    // While the record still stands, the table loaded at the choice is kept; it is read again only
    // once the record is gone.
    if (!ServerFileExists(IntentRecordPath(state)))
        LoadTable();
}

void ChangerSetup::ReloadServer() {
    // Puts a cut-off run right at once, even if the server was first chosen with Later.
    // RecordServer is not called, so what was recorded so far stays.
    if (!state.serverName.empty())
        Load(Recovery::AtChoice);
}

// The device table, the editor and the load count are left as they are, so a view that watches
// Loads sees no change from this call.
void ChangerSetup::ForgetServer() {
    state.serverName.clear();
    state.homePath.clear();
    recoveryPending = false;
    recoveryRefusal = 0;
}

void ChangerSetup::Load(Recovery recovery) {
    // Each folder looked at once while the server is read (again, afresh, under a lock taken).
    const win::CachedFolders looked;
    SelectServer(state, *asker, state.serverName);
    recoveryPending = false;
    recoveryRefusal = 0;
    // Put right before anything is read, the table shows the server whole, or as a record left
    // alone leaves it (then Config refuses until it is put right).
    if (recovery == Recovery::AtChoice)
        Recover();
    else
        recoveryPending = ServerFileExists(IntentRecordPath(state));
    LoadTable();
}

void ChangerSetup::Recover() {
    // Zeroed first, so that a message from earlier work is not taken for this recovery's refusal.
    asker->lastStop = 0;
    // Under the Report rule a nonzero result is expected to leave the record alone, so it is not
    // kept as a refusal. Under the other rules a failure that showed no stop message leaves the
    // refusal at 0.
    if (RecoverUnfinishedConfig(state, *asker, recoveryRule) != 0 &&
        recoveryRule != RecoveryRule::Report)
        recoveryRefusal = asker->lastStop;
}

void ChangerSetup::LoadTable() {
    LoadServerTable(state, *asker);
    // The editor offered ids of the table before; it starts afresh on this one.
    ResetEditor();
    // Raised last, when both the table and the editor belong to the new load.
    ++loads;
}

void ChangerSetup::SelectType(int16_t typeIndex) {
    // Reset before the range check, so that 0 or an index past the catalogue leaves an empty
    // editor rather than the type chosen before.
    ResetEditor();
    if (typeIndex <= 0 || typeIndex > modelCount)
        return;
    const ChangerType& type = changerTypes[typeIndex];
    state.typeIndex = typeIndex;
    state.driveCount = type.maxDrives;
    // Replaces the whole row, not just its slots, and does so for every row, including those past
    // the type's most drives.
    for (int row = 0; row < driveRowCount; ++row)
        state.driveRows[row] = DefaultSlotRange(typeIndex, row);
}

void ChangerSetup::SetCleaning(bool cleaning) {
    state.cleaningTape = cleaning ? 1 : 0;
}

void ChangerSetup::SetDriveCount(int16_t count) {
    state.driveCount = count;
}

std::vector<uint8_t> ChangerSetup::OfferedChangerIds() const {
    // The leading colons name the free function; without them the member of the same name would
    // hide it and the call would not compile.
    return ::OfferedChangerIds(state);
}

std::vector<uint8_t> ChangerSetup::OfferedDriveIds() const {
    return ::OfferedDriveIds(state);
}

namespace {

bool Offers(const std::vector<uint8_t>& ids, uint8_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

IdChoice ChangerSetup::ChooseChangerId(uint8_t id) {
    // The offer is worked out anew from the current state, and it is checked before the question,
    // so no one is asked to confirm an id that cannot be taken. Nothing is stored until both
    // checks have passed.
    if (!Offers(OfferedChangerIds(), id))
        return IdChoice::NotOffered;
    if (!ConfirmAdapterId(*asker, id))
        return IdChoice::Declined;
    state.changerScsiId = id;
    const bool shared = changerTypes[state.typeIndex].drivesShareChangerId == 1;
    // SetDriveCount stores any count, so the loop is bounded by the row count too. With id 3
    // chosen and two drives, a sharing type gives 3 to rows 0 and 1; otherwise a row that holds 3
    // loses it and the others keep theirs.
    for (int row = 0; row < state.driveCount && row < driveRowCount; ++row) {
        DriveRow& drive = state.driveRows[row];
        if (shared)
            drive.scsiId = id;
        else if (drive.scsiId == id)
            drive.scsiId = noScsiId;
    }
    return IdChoice::Taken;
}

IdChoice ChangerSetup::ChooseDriveId(int row, uint8_t id) {
    // The offer does not depend on the row, so the row's bounds are tested on their own, before it
    // is used as an index.
    if (row < 0 || row >= driveRowCount || !Offers(OfferedDriveIds(), id))
        return IdChoice::NotOffered;
    if (!ConfirmAdapterId(*asker, id))
        return IdChoice::Declined;
    state.driveRows[row].scsiId = id;
    return IdChoice::Taken;
}

void ChangerSetup::ClearDriveId(int row) {
    if (row >= 0 && row < driveRowCount)
        state.driveRows[row].scsiId = noScsiId;
}

void ChangerSetup::SetGroupName(int row, const std::string& name) {
    // A longer name is cut to its first groupNameLength characters without a message.
    if (row >= 0 && row < driveRowCount)
        state.driveRows[row].groupName = name.substr(0, groupNameLength);
}

void ChangerSetup::SetSlots(int row, int16_t beginSlot, int16_t endSlot) {
    if (row < 0 || row >= driveRowCount || changerTypes[state.typeIndex].maxDrives <= 1)
        return;
    state.driveRows[row].beginSlot = beginSlot;
    state.driveRows[row].endSlot = endSlot;
}

void ChangerSetup::ResetEditor() {
    ResetEditorValues(state);
    // Blanks every row, whatever the drive count, so no id, group or slot range of one changer
    // carries over into the next.
    state.driveRows.fill(DriveRow());
}

uint16_t ChangerSetup::Add() {
    // Rows past the drive count describe nothing.
    for (int row = std::max<int>(state.driveCount, 0); row < driveRowCount; ++row)
        state.driveRows[row] = DriveRow();
    // On a refusal the described changer stays in the editor, to be corrected and added again.
    if (const uint16_t refusal = AddRefusal(state)) {
        asker->Stop(refusal);
        return refusal;
    }
    // Recorded only after the checks have passed, and before ResetEditor wipes the values that
    // RecordChanger reads from the state.
    if (record)
        RecordChanger(*record, state);
    EnterChanger(state);
    ResetEditor();
    return 0;
}

void ChangerSetup::Clear() {
    state.devices.RemoveChangers();
    if (record)
        RecordClear(*record);
}

bool ChangerSetup::ConfirmPendingChanger() {
    // The question comes only when a changer is pending; with none the answer is true without
    // asking.
    return !IsChangerPending() || asker->Ask(string_id::pendingChanger);
}

RunOutcome ChangerSetup::Config(const ConfigRequest& request) {
    // Emptied before the run, so that one that stops before its preview does not leave the
    // previous run's preview to be reported.
    asker->lastPreview = ConfigPreview();
    const RunOutcome outcome = RunConfig(state, *asker, request);
    if (!request.previewOnly)
        ReloadAfterRun(outcome);
    return outcome;
}

RunOutcome ChangerSetup::Restore(const RestoreRequest& request) {
    asker->lastPreview = ConfigPreview();
    const RunOutcome outcome = RunRestore(state, *asker, request);
    if (!request.previewOnly)
        ReloadAfterRun(outcome);
    return outcome;
}

void ChangerSetup::ReportRuns() {
    asker->reporting = true;
}

const ConfigPreview& ChangerSetup::LastPreview() const {
    // Refers to the asker's own copy, which the next Config or Restore overwrites; a caller that
    // needs it longer uses TakeLastPreview.
    return asker->lastPreview;
}

ConfigPreview ChangerSetup::TakeLastPreview() {
    return std::exchange(asker->lastPreview, ConfigPreview());
}

void ChangerSetup::ReloadAfterRun(RunOutcome outcome) {
    // A reporting caller goes on to another server, or ends: only a broken run needs the choice.
    if (!LeftAsItWas(outcome) && !(asker->reporting && outcome == RunOutcome::Done))
        ReloadServer();
}
