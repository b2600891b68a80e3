// The Config run's transaction.
#include "setup/install/config_transaction.h"

#include "setup/install/config_recovery.h"
#include "setup/install/fatal_exit.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "setup/server/config_lock.h"

#include "platform/netware/semaphore_holder.h"
#include "platform/win/kernel/digest.h"
#include "platform/win/kernel/host_files.h"

#include <algorithm>
#include <ctime>

ConfigTransaction::ConfigTransaction(const SetupState& state)
    : recordPath(IntentRecordPath(state)) {
    record.server = state.serverName;
    // Who ran it and when, for the question of a start that finds it cut off.
    record.workstation = netware::ThisHolder().host;
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    char text[32];
    if (::gmtime_r(&now, &parts) &&
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts))
        record.started = text;
}

bool ConfigTransaction::AddBackup(const std::string& path, const std::string& serverPath,
                                  const std::string& bytes, uint16_t failMessage,
                                  const std::string& original) {
    const int entry = batch.Replace(path, bytes, original);
    if (entry < 0)
        return false;
    RecordFile file;
    file.kind = RecordFile::Kind::Backup;
    file.path = serverPath;
    file.newDigest = Digest(bytes);
    file.staged = batch.TemporaryName(entry);
    backups.push_back({entry, failMessage, file});
    return true;
}

bool ConfigTransaction::AddInstalled(const std::string& path, const std::string& serverPath,
                                     const std::optional<std::string>& oldBytes,
                                     const std::string& newBytes, const std::string& savedPath,
                                     uint16_t failMessage, Placed placed) {
    if (oldBytes && *oldBytes == newBytes)
        return true;
    RecordFile file;
    file.path = serverPath;
    file.oldDigest = oldBytes ? Digest(*oldBytes) : "";
    file.newDigest = Digest(newBytes);
    file.saved = savedPath;
    if (oldBytes && savedPath.empty()) {
        const int keep = batch.Replace(path, *oldBytes);
        if (keep < 0)
            return false;
        file.saved = FolderOfServerPath(serverPath) + "\\" + batch.TemporaryName(keep);
        saved.push_back({keep, failMessage, {}});
    }
    const int entry = batch.Replace(path, newBytes);
    if (entry < 0)
        return false;
    file.staged = batch.TemporaryName(entry);
    installed.push_back({entry, failMessage, file, placed});
    return true;
}

std::string ConfigTransaction::Digest(const std::string& bytes) {
    // The same bytes come again and again (a file's old bytes are its backups' new ones): a
    // comparison is far cheaper than a digest.
    for (const auto& [known, digest] : digests)
        if (known == bytes)
            return digest;
    digests.emplace_back(bytes, win::Sha256Hex(bytes));
    if (digests.size() > 4)
        digests.erase(digests.begin());
    return digests.back().second;
}

int16_t ConfigTransaction::Commit(SetupState& state, Prompter& prompter) {
    if (backups.empty() && installed.empty())
        return 0;
    // In the order they go in place; the record lists them so.
    std::stable_partition(installed.begin(), installed.end(),
                          [](const Queued& queued) { return queued.placed == Placed::InTurn; });
    for (const std::vector<Queued>* queue : {&backups, &installed})
        for (const Queued& queued : *queue)
            record.files.push_back(queued.file);
    const int recordEntry = batch.Replace(recordPath, IntentRecordText(record));
    if (recordEntry < 0) {
        prompter.Stop(string_id::recordWriteFailed);
        return -1;
    }

    // Every file written and synced before any is in place: a failure here changes nothing.
    // Each step goes on only while the server's lock is still this program's (a program stopped
    // past its lease has lost it, and another may hold the server now); the file layer asks too.
    if (CheckConfigLocksHeld(prompter) != 0)
        return -1;
    prompter.ShowWaitBox();
    const int failed = batch.Write();
    if (failed >= 0) {
        prompter.HideWaitBox();
        if (CheckConfigLocksHeld(prompter) != 0)
            return -1;
        uint16_t message = string_id::recordWriteFailed;
        for (const std::vector<Queued>* queue : {&backups, &installed, &saved})
            for (const Queued& queued : *queue)
                if (queued.entry == failed)
                    message = queued.failMessage;
        if (message == 0)
            AbortSetup();
        prompter.Stop(message);
        return -1;
    }

    // The record durable first, before any change: from here on a start can finish or undo,
    // since every temporary is durable with it (a backup's keeps the old bytes until the backup
    // is in place). Then the backups, then the files the server loads.
    std::vector<int> first = {recordEntry};
    std::vector<int> then;
    for (const std::vector<Queued>* queue : {&backups, &installed})
        for (const Queued& queued : *queue)
            then.push_back(queued.entry);
    const bool inPlace = CheckConfigLocksHeld(prompter) == 0 &&
                         batch.PutInPlace(first, win::FileBatch::Folders::All) &&
                         batch.PutInPlace(then);
    prompter.HideWaitBox();
    if (!inPlace) {
        // A lost lock leaves the server to its new holder, which has claimed the record.
        if (CheckConfigLocksHeld(prompter) != 0)
            return -1;
        // Put back at once, from the record, while its temporaries are still there.
        const bool putBack =
            RecoverUnfinishedConfig(state, prompter, RecoveryRule::UndoHeld, LockHeld::Yes) == 0;
        prompter.Stop(putBack ? string_id::putInPlaceFailed : string_id::putBackFailed);
        return -1;
    }
    // Not synced: a removal lost in a crash leaves a record whose files are all new, which any
    // later start takes for the finished run it is. The temporaries not put in place (old bytes
    // kept beside their files) go with the batch.
    if (CheckConfigLocksHeld(prompter) != 0)
        return -1;
    if (!win::RemoveFileAt(recordPath)) {
        if (CheckConfigLocksHeld(prompter) != 0)
            return -1;
        prompter.Warn(string_id::recordNotRemoved);
    }
    return 0;
}
