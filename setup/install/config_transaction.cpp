// The commit of a run's plan.
#include "setup/install/config_transaction.h"

#include "setup/install/config_plan.h"
#include "setup/install/config_recovery.h"
#include "setup/install/fatal_exit.h"
#include "setup/install/intent_record.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "setup/server/config_lock.h"

#include "platform/netware/semaphore_holder.h"

#include "platform/win/kernel/digest.h"
#include "platform/win/kernel/file_batch.h"
#include "platform/win/kernel/folders.h"
#include "platform/win/kernel/module.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>
#include <vector>

namespace {

// The digests of the plan's bytes that it has not computed (a restore's), each computed once: a
// file's bytes before are often its backup's bytes after.
class Digests {
public:
    const std::string& Of(const std::string& bytes) {
        for (const auto& [known, digest] : known)
            if (*known == bytes)
                return digest;
        known.emplace_back(&bytes, win::Sha256Hex(bytes));
        return known.back().second;
    }

private:
    std::vector<std::pair<const std::string*, std::string>> known;
};

// What the system said of a rename that failed, in the words of the message.
uint16_t ReasonOf(int error) {
    switch (error) {
    case EPERM:
    case EROFS:
        return string_id::reasonReadOnly;
    case EACCES:
        return string_id::reasonDenied;
    case ENOSPC:
    case EDQUOT:
        return string_id::reasonFull;
    default:
        return string_id::reasonRefused;
    }
}

std::string NameOf(const std::string& serverPath) {
    const size_t at = serverPath.find_last_of(":\\");
    std::string name = at == std::string::npos ? serverPath : serverPath.substr(at + 1);
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// The step of the run a file belongs to, by the message its failure shows: the configuration's
// files, the modules, the stop script's, then the records. The temporaries are written in that
// order, so that a disk that cannot take a file stops the run at that file's step.
int StepOf(const PlannedFile& file) {
    switch (file.failMessage) {
    case string_id::configBackupFailed:
    case string_id::configWriteFailed:
        return 0;
    case 0:
        return 1;
    case string_id::stopScriptBackupFailed:
    case string_id::stopScriptEditFailed:
        return 2;
    default:
        return 3;
    }
}

// Puts back the first count files of the plan, last first: each its bytes before, or gone when
// there was none. True when all are back.
bool PutBack(const ConfigPlan& plan, size_t count) {
    win::FileBatch back;
    std::vector<int> order;
    for (size_t i = count; i-- > 0;) {
        const PlannedFile& file = plan.files[i];
        const std::string* before = BytesBefore(plan, file);
        const int entry = before ? back.ReplaceWith(file.path, *before) : back.Remove(file.path);
        if (entry < 0)
            return false;
        order.push_back(entry);
    }
    return back.Write() < 0 && back.PutInPlace(order);
}

// When the run started, for the question of a start that finds it cut off.
std::string StartedNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    char text[32];
    if (::gmtime_r(&now, &parts) &&
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts))
        return text;
    return "";
}

} // namespace

RunOutcome CommitPlan(SetupState& state, Prompter& prompter, const ConfigPlan& plan) {
    if (!plan.Changes())
        return RunOutcome::Unchanged;
    const std::string recordPath = IntentRecordPath(state);
    const bool madeFolder = !plan.makeFolder.empty();
    win::FileBatch batch;
    // The temporaries first: the folder goes only when it is empty.
    auto removeFolder = [&] {
        batch.Abandon();
        if (madeFolder)
            win::RemoveEmptyFolder(plan.makeFolder);
    };
    auto stop = [&](uint16_t message) {
        removeFolder();
        if (message == 0)
            AbortSetup();
        prompter.Stop(message);
        return RunOutcome::Undone;
    };
    if (madeFolder && !win::CreateFolder(plan.makeFolder))
        return stop(plan.files.front().failMessage);

    // Prepare: a temporary for every file, and for the bytes of an installed file that no
    // planned file keeps.
    // A toolkit failure ends the program: nothing is in place by then, and the temporaries go.
    SetAbortCleanup(removeFolder);
    struct Cleanup {
        ~Cleanup() { SetAbortCleanup(nullptr); }
    } cleanup;
    Digests digests;
    IntentRecord record;
    record.server = state.serverName;
    record.run = plan.preview.restore ? IntentRecord::Run::Restore : IntentRecord::Run::Config;
    // Who ran it and when, for the question of a start that finds it cut off.
    record.workstation = netware::ThisHolder().host;
    record.started = StartedNow();
    std::vector<size_t> writeOrder(plan.files.size());
    for (size_t i = 0; i < writeOrder.size(); ++i)
        writeOrder[i] = i;
    std::stable_sort(writeOrder.begin(), writeOrder.end(), [&](size_t a, size_t b) {
        return StepOf(plan.files[a]) < StepOf(plan.files[b]);
    });
    std::vector<int> entries(plan.files.size());
    record.files.resize(plan.files.size());
    // The gauge's whole: every temporary's bytes written, and those put in place again (an
    // installed file's old bytes kept aside are written only).
    uint64_t total = 0;
    for (const size_t i : writeOrder) {
        const PlannedFile& file = plan.files[i];
        const std::string* before = BytesBefore(plan, file);
        const std::string& after = BytesAfter(plan, file);
        RecordFile listed;
        const bool removed = file.role == PlannedRole::Removed;
        listed.kind = file.role == PlannedRole::Installed || removed ? RecordFile::Kind::Installed
                                                                     : RecordFile::Kind::Backup;
        listed.path = file.path;
        listed.newDigest = removed                    ? ""
                           : file.afterDigest.empty() ? digests.Of(after)
                                                      : file.afterDigest;
        if (listed.kind == RecordFile::Kind::Installed) {
            if (before)
                listed.oldDigest =
                    file.beforeDigest.empty() ? digests.Of(*before) : file.beforeDigest;
            listed.saved = file.saved;
            if (before && file.saved.empty()) {
                const int keep = batch.ReplaceWith(file.path, *before);
                if (keep < 0)
                    return stop(file.failMessage);
                total += before->size();
                listed.saved = FolderOfServerPath(file.path) + "\\" + batch.TemporaryName(keep);
            }
        }
        // The plan's bytes, which outlive the batch, are written from where they are.
        const int entry =
            removed ? batch.Remove(file.path) : batch.ReplaceWith(file.path, after, file.original);
        if (entry < 0)
            return stop(file.failMessage);
        listed.staged = removed ? "" : batch.TemporaryName(entry);
        if (!removed)
            total += 2 * after.size();
        record.files[i] = listed;
        entries[i] = entry;
    }
    const std::string recordText = IntentRecordText(record);
    total += 2 * recordText.size();
    const int recordEntry = batch.Replace(recordPath, recordText);
    if (recordEntry < 0)
        return stop(string_id::recordWriteFailed);

    // Write: every temporary written and synced before any is in place. A failure here
    // changes nothing. Each step goes on only while the server's lock is still this program's
    // (a program stopped past its lease has lost it, and another may hold the server now); the
    // file layer asks too, before each write, rename and removal.
    // Once: a lock found lost leaves the server to its new holder, which has claimed the record.
    bool lossSaid = false;
    auto lockLost = [&] {
        if (ConfigLocksStillHeld())
            return false;
        if (!lossSaid)
            prompter.Stop(string_id::configLockLost);
        lossSaid = true;
        return true;
    };
    if (lockLost())
        return RunOutcome::Undone;
    // The gauge follows the bytes written, then the bytes put in place.
    prompter.ShowWaitBox();
    uint64_t done = 0;
    prompter.ShowProgress(done, total);
    batch.OnProgress([&](uint64_t bytes) {
        done = std::min(total, done + bytes);
        prompter.ShowProgress(done, total);
    });
    if (const int failed = batch.Write(); failed >= 0) {
        prompter.HideWaitBox();
        if (lockLost())
            return RunOutcome::Undone;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == failed)
                return stop(plan.files[i].failMessage);
        // The record, or an installed file's old bytes: the record is what fails to be made.
        return stop(string_id::recordWriteFailed);
    }

    // Put in place: the record durable first, so that from here a start can finish or undo;
    // then the plan's files in its order.
    if (lockLost() || !batch.PutInPlace({recordEntry}, win::FileBatch::Folders::All)) {
        prompter.HideWaitBox();
        if (lockLost())
            return RunOutcome::Undone;
        win::RemoveFileAt(recordPath);
        return stop(string_id::recordWriteFailed);
    }
    const bool inPlace = !lockLost() && batch.PutInPlace(entries);
    const win::FileBatch::Failure failure = batch.LastFailure();
    if (lockLost()) {
        prompter.HideWaitBox();
        return RunOutcome::Broken;
    }
    if (inPlace) {
        prompter.HideWaitBox();
        // Not synced: a removal lost in a crash leaves a record whose files are all new, which
        // any later start takes for the finished run it is.
        if (lockLost())
            return RunOutcome::Broken;
        if (!win::RemoveFileAt(recordPath)) {
            if (lockLost())
                return RunOutcome::Broken;
            prompter.Warn(string_id::recordNotRemoved);
        }
        return RunOutcome::Done;
    }

    // Put back: the files in place before the failed one, from the plan's bytes before.
    size_t failed = entries.size();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == failure.entry)
            failed = i;
    const bool back = failed < entries.size() && PutBack(plan, failed);
    prompter.HideWaitBox();
    const PlannedFile& file = plan.files[std::min(failed, plan.files.size() - 1)];
    const std::vector<std::string> why = {NameOf(file.path),
                                          win::LoadString(ReasonOf(failure.error))};
    if (!back) {
        // The record's temporaries and kept bytes are what the recovery puts the server right
        // from; when that fails too, the record stays for the next start.
        batch.KeepTemporaries();
        if (RecoverUnfinishedConfig(state, prompter, RecoveryRule::UndoHeld, LockHeld::Yes) != 0) {
            prompter.Stop(string_id::putBackFailed);
            return RunOutcome::Broken;
        }
        prompter.StopWith(string_id::putInPlaceFailed, why);
        return RunOutcome::Undone;
    }
    win::RemoveFileAt(recordPath);
    removeFolder();
    prompter.StopWith(string_id::putInPlaceFailed, why);
    return RunOutcome::Undone;
}
