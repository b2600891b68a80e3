// A Config run's changes on the server as one transaction. The run queues every file it writes
// while its folder is mapped; Commit then writes them all to temporaries beside them and syncs
// them, together with the intent record that names them (intent_record.h); puts the record and
// the backups in place and syncs their folders; puts the installed files in place in the order
// they were queued, the configuration (which names the driver) last, and syncs the folders
// again; and removes the record. A kill or a power cut at any point leaves either no record and
// no installed file changed, or a record from which the next start can finish or undo the run.
#pragma once

#include "setup/install/intent_record.h"

#include "platform/win/kernel/file_batch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Prompter;
struct SetupState;

class ConfigTransaction {
public:
    explicit ConfigTransaction(const SetupState& state);

    // A backup the run keeps: path (its mapped form, reachable now) is to hold bytes; serverPath
    // is its server name; a link there gives way to the file. failMessage is shown
    // when its write fails. False when its temporary cannot be made.
    // original, when given, is the file the backup copies: the copy takes its owner and mode.
    bool AddBackup(const std::string& path, const std::string& serverPath, const std::string& bytes,
                   uint16_t failMessage, const std::string& original = {});

    // A file the server loads, from oldBytes (none: there is no file) to newBytes. savedPath is
    // the server name of a backup queued before that holds oldBytes; when empty and there are
    // old bytes, they are kept in a temporary beside the file until the run is done. A file that
    // stays the same is not queued. failMessage 0: a failed write ends the program through
    // AbortSetup (the module copy's rule). Files go in place in the order queued, those
    // placed Last after all others: the configuration, which names the driver, is what the
    // server loads last. False when a temporary cannot be made.
    enum class Placed { InTurn, Last };
    bool AddInstalled(const std::string& path, const std::string& serverPath,
                      const std::optional<std::string>& oldBytes, const std::string& newBytes,
                      const std::string& savedPath, uint16_t failMessage,
                      Placed placed = Placed::InTurn);

    // Writes the whole transaction (see above). 0 when every file is in place and durable; -1
    // after the failed file's message, with the server as it was.
    int16_t Commit(SetupState& state, Prompter& prompter);

    // The run the record names: a Config unless said otherwise.
    void SetRun(IntentRecord::Run run) { record.run = run; }

    // Removes the temporaries made so far: the program is about to end without unwinding.
    void Abandon() { batch.Abandon(); }

private:
    struct Queued {
        int entry;
        uint16_t failMessage;
        RecordFile file;
        Placed placed = Placed::InTurn;
    };
    // SHA-256 of bytes, remembered for the last few.
    std::string Digest(const std::string& bytes);

    win::FileBatch batch;
    std::vector<std::pair<std::string, std::string>> digests;
    IntentRecord record;
    std::string recordPath;
    std::vector<Queued> backups;
    std::vector<Queued> installed;
    std::vector<Queued> saved; // old bytes kept beside their files
};
