// Finishing or undoing a cut-off Config run from its intent record.
#include "setup/install/config_recovery.h"

#include "setup/config/server_file.h"
#include "setup/install/config_run.h"
#include "setup/install/generation_store.h"
#include "setup/install/intent_record.h"
#include "setup/install/own_files.h"
#include "setup/install/server_leftovers.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/silent_prompter.h"
#include "setup/model/string_ids.h"
#include "setup/server/config_lock.h"
#include "setup/server/server_discovery.h"
#include "setup/server/server_drive.h"

#include "platform/win/kernel/digest.h"
#include "platform/win/kernel/file_batch.h"
#include "platform/win/kernel/file_claim.h"
#include "platform/win/kernel/folder_cache.h"
#include "platform/win/kernel/host_files.h"
#include "platform/win/kernel/no_case.h"
#include "platform/win/kernel/shown_text.h"

#include <algorithm>
#include <optional>

namespace {

std::optional<std::string> Read(const std::string& path) {
    return win::ReadFileBytes(path, win::kModuleFileLimit);
}

// The bytes a file held before the run: where the record keeps them, or, when that is a backup
// the run had not put in place yet, in the backup's own temporary. Nothing when neither holds
// bytes of the old digest.
std::optional<std::string> OldBytes(const IntentRecord& record, const RecordFile& file) {
    std::vector<std::string> places = {file.saved};
    for (const RecordFile& other : record.files)
        if (other.kind == RecordFile::Kind::Backup && win::EqualNoCase(other.path, file.saved))
            places.push_back(StagedPath(other));
    for (const std::string& place : places) {
        std::optional<std::string> bytes = Read(place);
        if (bytes && win::Sha256Hex(*bytes) == file.oldDigest)
            return bytes;
    }
    return std::nullopt;
}

// What one file of the record holds now.
struct FileNow {
    const RecordFile* file;
    bool isNew = false;
    bool isOld = false;
};

struct Found {
    RecoveryReport report;
    std::optional<std::string> text; // the record's bytes
    std::optional<IntentRecord> record;
    std::vector<FileNow> files;
};

// The record and its files; only files in the folders a run writes are taken (the generations
// too).
Found Inspect(const SetupState& state) {
    Found found;
    found.text = Read(IntentRecordPath(state));
    const std::optional<std::string>& text = found.text;
    if (!text) {
        // A record there that cannot be read is not nothing.
        found.report.found = ServerFileExists(IntentRecordPath(state))
                                 ? RecoveryReport::Found::Unreadable
                                 : RecoveryReport::Found::Nothing;
        return found;
    }
    found.record = ParseIntentRecord(*text);
    RecoveryReport& report = found.report;
    report.found = RecoveryReport::Found::Unreadable;
    if (!found.record)
        return found;
    // Only the program's own files, and bytes no one could have changed who may not change where
    // they go: a record from elsewhere can make the recovery neither write nor copy any other.
    if (!NamesOnlyOwnFiles(*found.record, OwnFilesOf(state)) || !RecordSourcesSafe(*found.record))
        return found;
    report.found = RecoveryReport::Found::Unfinished;
    report.canFinish = true;
    report.canUndo = true;
    for (const RecordFile& file : found.record->files) {
        FileNow now{&file};
        const std::optional<std::string> bytes = Read(file.path);
        const std::string digest = bytes ? win::Sha256Hex(*bytes) : "";
        now.isNew = file.Removal() ? !bytes : bytes && digest == file.newDigest;
        now.isOld = file.oldDigest.empty() ? !bytes : bytes && digest == file.oldDigest;
        const bool backup = file.kind == RecordFile::Kind::Backup;
        std::string what = now.isNew ? "new" : now.isOld && !backup ? "as before" : "not yet new";
        if (!backup && !now.isNew && !now.isOld) {
            report.found = RecoveryReport::Found::Edited;
            what = "changed since";
        }
        if (!now.isNew && !file.Removal()) {
            const std::optional<std::string> staged = Read(StagedPath(file));
            report.canFinish =
                report.canFinish && staged && win::Sha256Hex(*staged) == file.newDigest;
        }
        if (!backup && !now.isOld && !file.oldDigest.empty())
            report.canUndo = report.canUndo && OldBytes(*found.record, file);
        report.files.push_back(win::ShownText(file.path) + ": " + what);
        found.files.push_back(now);
    }
    if (report.found == RecoveryReport::Found::Edited)
        report.canFinish = report.canUndo = false;
    const bool allNew = std::all_of(found.files.begin(), found.files.end(),
                                    [](const FileNow& now) { return now.isNew; });
    if (report.found == RecoveryReport::Found::Unfinished && allNew) {
        report.found = RecoveryReport::Found::Finished;
        report.files.clear();
    }
    return found;
}

bool SameState(const RecoveryReport& a, const RecoveryReport& b) {
    return a.found == b.found && a.canFinish == b.canFinish && a.canUndo == b.canUndo &&
           a.files == b.files;
}

bool IsTemporaryIn(const std::string& path, const std::string& folder) {
    return path.rfind(folder + "\\.~", 0) == 0;
}

// Takes the record's temporaries over: each gets a second name of this program's own, the
// record is put in place again naming those, and only then do the old names go. At every moment
// the record in place names files that are there; a program that still means to rename one of
// them by its old name finds it gone. False when a step failed (the record in place is then
// still one that names files that are there).
bool Claim(const SetupState& state, const Found& found) {
    IntentRecord record = *found.record;
    std::vector<std::string> oldNames;
    for (RecordFile& file : record.files) {
        const std::string folder = FolderOfServerPath(file.path);
        // A removal has no temporary of its own.
        if (!file.staged.empty() && ServerFileExists(StagedPath(file))) {
            const std::optional<std::string> name = win::LinkAsOwnTemporary(StagedPath(file));
            if (!name)
                return false;
            if (*name != file.staged)
                oldNames.push_back(StagedPath(file));
            file.staged = *name;
        }
        if (IsTemporaryIn(file.saved, folder) && ServerFileExists(file.saved)) {
            const std::optional<std::string> name = win::LinkAsOwnTemporary(file.saved);
            if (!name)
                return false;
            if (folder + "\\" + *name != file.saved)
                oldNames.push_back(file.saved);
            file.saved = folder + "\\" + *name;
        }
    }
    {
        win::FileBatch batch;
        const int entry = batch.Replace(IntentRecordPath(state), IntentRecordText(record));
        if (entry < 0 || batch.Write() >= 0 || !batch.PutInPlace({entry}))
            return false;
    }
    for (const std::string& name : oldNames)
        win::RemoveFileAt(name);
    return true;
}

enum class Way { Finish, Undo };

// Replaces what must change, in a safe order: finishing puts the backups and then the files in
// the record's order (the configuration last); undoing goes the other way (the configuration
// first, so that it stops naming the driver before the driver goes). Then the record and its
// temporaries go. False when a replace failed: the record stays for the next start.
bool PutRight(const SetupState& state, const Found& found, Way way) {
    struct Change {
        std::string path;
        std::optional<std::string> bytes; // none: removed
    };
    std::vector<Change> changes;
    for (const FileNow& now : found.files) {
        const RecordFile& file = *now.file;
        const bool backup = file.kind == RecordFile::Kind::Backup;
        if (way == Way::Finish && !now.isNew)
            changes.push_back({file.path, file.Removal() ? std::nullopt : Read(StagedPath(file))});
        else if (way == Way::Undo && !backup && !now.isOld)
            changes.push_back(
                {file.path, file.oldDigest.empty() ? std::nullopt : OldBytes(*found.record, file)});
    }
    if (way == Way::Undo)
        std::reverse(changes.begin(), changes.end());
    {
        // Every byte is read above, before the first replace clears the temporaries that a
        // program no longer running left in the folder.
        win::FileBatch batch;
        std::vector<int> order;
        for (const Change& change : changes) {
            const int entry = change.bytes ? batch.Replace(change.path, *change.bytes)
                                           : batch.Remove(change.path);
            if (entry < 0)
                return false;
            order.push_back(entry);
        }
        if (batch.Write() >= 0 || !batch.PutInPlace(order))
            return false;
    }
    win::RemoveFileAt(IntentRecordPath(state));
    for (const FileNow& now : found.files) {
        if (!now.file->Removal())
            win::RemoveFileAt(StagedPath(*now.file));
        const std::string& saved = now.file->saved;
        if (IsTemporaryIn(saved, FolderOfServerPath(now.file->path)))
            win::RemoveFileAt(saved);
    }
    return true;
}

std::string ServerOfPath(const std::string& path) {
    const size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

RecoveryReport InspectUnfinishedConfig(const SetupState& state) {
    if (state.serverName.empty() || !ServerFileExists(IntentRecordPath(state)))
        return Inspect(state).report;
    // Looked at under the lock, which tells a run in progress from one cut off.
    ConfigLock lock;
    LockHolder other;
    uint16_t failMessage = 0;
    if (lock.TryTake(state.serverName, other, failMessage) == ConfigLock::Taking::HeldElsewhere) {
        RecoveryReport live;
        live.found = RecoveryReport::Found::Live;
        return live;
    }
    return Inspect(state).report;
}

int16_t RecoverUnfinishedConfig(SetupState& state, Prompter& prompter, RecoveryRule rule,
                                LockHeld held) {
    if (state.serverName.empty() || state.homePath.empty())
        return 0;
    ConfigLock serverLock, homeLock;
    const std::string homeServer = ServerOfPath(state.homePath);
    if (held == LockHeld::No) {
        // No record, nothing to do: no lock is taken for it.
        if (!ServerFileExists(IntentRecordPath(state)))
            return 0;
        std::vector<std::pair<ConfigLock*, std::string>> locks = {{&serverLock, state.serverName}};
        if (!homeServer.empty() && !win::EqualNoCase(homeServer, state.serverName))
            locks.push_back({&homeLock, homeServer});
        for (auto& [lock, server] : locks) {
            LockHolder other;
            uint16_t failMessage = 0;
            const ConfigLock::Taking taking = lock->TryTake(server, other, failMessage);
            if (taking == ConfigLock::Taking::HeldElsewhere) {
                // Another program's run in progress has its record there too: not cut off. The
                // unattended runs hear it from their own Config's lock.
                if (rule == RecoveryRule::Undo)
                    return 0;
                if (other.since.empty())
                    prompter.Stop(string_id::serverBeingConfigured);
                else
                    prompter.StopWith(string_id::liveRunElsewhere,
                                      {other.workstation, other.since});
                return rule == RecoveryRule::Report ? -1 : 0;
            }
            // A lock that cannot be taken is not the recovery's to explain; a report (a preview
            // that writes nothing) still says what it finds.
            if (taking == ConfigLock::Taking::Failed && rule != RecoveryRule::Report)
                return 0;
        }
    }
    // With the locks held and no record left, whatever a cut-off run left outside one goes too.
    const bool tidy = rule != RecoveryRule::Report && rule != RecoveryRule::UndoHeld;
    Found found = Inspect(state);
    switch (found.report.found) {
    case RecoveryReport::Found::Nothing:
    case RecoveryReport::Found::Live: // Inspect never finds it: the lock above does
        if (tidy)
            RemoveServerLeftovers(state);
        return 0;
    case RecoveryReport::Found::Finished:
        // The run is done: only its record and temporaries are left to go.
        if (rule != RecoveryRule::Report && PutRight(state, found, Way::Finish) && tidy)
            RemoveServerLeftovers(state);
        return 0;
    case RecoveryReport::Found::Edited:
        prompter.Stop(string_id::recoveryFilesEdited);
        return -1;
    case RecoveryReport::Found::Unreadable:
        prompter.Stop(string_id::recoveryRecordUnreadable);
        return -1;
    case RecoveryReport::Found::Unfinished:
        break;
    }
    const RecoveryReport asked = found.report;
    if (!asked.canFinish && !asked.canUndo) {
        prompter.Stop(string_id::recoveryRecordUnreadable);
        return -1;
    }
    if (rule == RecoveryRule::Report) {
        prompter.Inform(string_id::recoveryReport);
        return -1;
    }
    if (rule != RecoveryRule::UndoHeld &&
        (IsBackupServerActive(state.serverName) ||
         (!homeServer.empty() && IsBackupServerActive(homeServer)))) {
        prompter.Stop(string_id::recoveryWhileActive);
        return -1;
    }
    const bool restore = found.record->run == IntentRecord::Run::Restore;
    Way way = asked.canUndo ? Way::Undo : Way::Finish;
    if (rule == RecoveryRule::Ask && asked.canFinish && asked.canUndo) {
        const IntentRecord& record = *found.record;
        const std::vector<std::string> about = {
            state.serverName, record.workstation.empty() ? "?" : record.workstation,
            record.started.empty() ? "?" : record.started};
        way = prompter.AskWith(
                  restore ? string_id::recoveryQuestionRestore : string_id::recoveryQuestion, about)
                  ? Way::Finish
                  : Way::Undo;
    }
    // The run's own record (rule UndoHeld) needs no taking over. Another's is read again, so that
    // a change while the question was shown leaves everything as it is; then it is taken over and
    // read once more, and acted on only as it is now.
    if (rule != RecoveryRule::UndoHeld) {
        win::LookAfresh();
        const Found again = Inspect(state);
        if (again.text != found.text || !SameState(asked, again.report)) {
            prompter.Stop(string_id::recoveryChangedSince);
            return -1;
        }
        if (!Claim(state, found)) {
            prompter.Stop(string_id::recoveryFailed);
            return -1;
        }
        win::LookAfresh();
        found = Inspect(state);
        if (!SameState(asked, found.report)) {
            prompter.Stop(string_id::recoveryChangedSince);
            return -1;
        }
    }
    if (!PutRight(state, found, way)) {
        if (rule != RecoveryRule::UndoHeld)
            prompter.Stop(string_id::recoveryFailed);
        return -1;
    }
    if (rule == RecoveryRule::UndoHeld)
        return 0;
    RemoveServerLeftovers(state);
    // A cut-off restore undone leaves the configuration it was taking away: a restore asked for
    // now still has its work.
    state.cutOffRunUndone = way == Way::Undo && !restore;
    uint16_t told = way == Way::Finish ? string_id::recoveryFinished : string_id::recoveryUndone;
    if (way == Way::Undo && !asked.canFinish && rule == RecoveryRule::Ask)
        told = string_id::recoveryUndoneLost;
    else if (way == Way::Undo && rule == RecoveryRule::Undo)
        told = string_id::recoveryUndoneUnattended;
    if (restore)
        told = way == Way::Finish ? string_id::restoreRecoveryFinished
                                  : string_id::restoreRecoveryUndone;
    prompter.Inform(told);
    return 0;
}
