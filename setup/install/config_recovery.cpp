// Finishing or undoing a cut-off Config run from its intent record.
#include "setup/install/config_recovery.h"

#include "setup/config/server_file.h"
#include "setup/install/config_run.h"
#include "setup/install/generation_store.h"
#include "setup/install/intent_record.h"
#include "setup/install/own_files.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/silent_prompter.h"
#include "setup/model/string_ids.h"
#include "setup/server/config_lock.h"
#include "setup/server/server_discovery.h"
#include "setup/server/server_drive.h"

#include "platform/win/kernel/digest.h"
#include "platform/win/kernel/file_batch.h"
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
    std::optional<IntentRecord> record;
    std::vector<FileNow> files;
};

// The record and its files; only files in the folders a run writes are taken (the generations
// too).
Found Inspect(const SetupState& state) {
    Found found;
    const std::optional<std::string> text = Read(IntentRecordPath(state));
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
    return found;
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
        if (saved.rfind(FolderOfServerPath(now.file->path) + "\\.~", 0) == 0)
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
    return Inspect(state).report;
}

int16_t RecoverUnfinishedConfig(SetupState& state, Prompter& prompter, RecoveryRule rule,
                                LockHeld held) {
    if (state.serverName.empty() || state.homePath.empty())
        return 0;
    // Another program's run in progress has its record there too: not cut off.
    ConfigLock serverLock, homeLock;
    const std::string homeServer = ServerOfPath(state.homePath);
    if (held == LockHeld::No && rule != RecoveryRule::Report) {
        // The lock's own messages are not the recovery's: a lock another program holds means
        // its run is alive, which is not for the administrator to hear at a choice of server.
        SilentPrompter quiet;
        if (serverLock.Take(state.serverName, quiet) != 0)
            return 0;
        if (!win::EqualNoCase(homeServer, state.serverName) &&
            homeLock.Take(homeServer, quiet) != 0)
            return 0;
    }
    const Found found = Inspect(state);
    const RecoveryReport& report = found.report;
    switch (report.found) {
    case RecoveryReport::Found::Nothing:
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
    if (!report.canFinish && !report.canUndo) {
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
    Way way = report.canUndo ? Way::Undo : Way::Finish;
    if (rule == RecoveryRule::Ask && report.canFinish && report.canUndo)
        way = prompter.Ask(string_id::recoveryQuestion) ? Way::Finish : Way::Undo;
    if (!PutRight(state, found, way)) {
        if (rule != RecoveryRule::UndoHeld)
            prompter.Stop(string_id::recoveryFailed);
        return -1;
    }
    if (rule == RecoveryRule::UndoHeld)
        return 0;
    uint16_t told = way == Way::Finish ? string_id::recoveryFinished : string_id::recoveryUndone;
    if (way == Way::Undo && !report.canFinish && rule == RecoveryRule::Ask)
        told = string_id::recoveryUndoneLost;
    else if (way == Way::Undo && rule == RecoveryRule::Undo)
        told = string_id::recoveryUndoneUnattended;
    prompter.Inform(told);
    return 0;
}
