// The generations of a server, kept in the folder HISTORY of the backup server's home directory:
// each record as Gnnnnn.GEN, and beside it the files as the run found them, Gnnnnn.CFG
// (mediasvc.cfg) and Gnnnnn.NCF (kstop.ncf). Generation 0, the first state the program found,
// keeps its files as mediasvc.hs0 and kstop.hs0, the first-state backups. The first state, the
// last 10 Config generations and the last 10 restore generations are kept; older ones are
// removed after each run that makes one.
//
// A generation's files and record are written with the run's own transaction, so they are as
// durable as the run; a run that changes neither file makes none.
#pragma once

#include "setup/model/generation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ConfigTransaction;
struct ConfigPreview;
struct SetupState;

inline constexpr int generationsKept = 10;

// A file of the server as a run finds it.
struct FileNow {
    bool readable = true;             // false: there, but not a file the program reads whole
    std::optional<std::string> bytes; // nothing: not there
    std::optional<std::string> Digest() const;
};

// The server names of the configuration and the stop script (no mapping needed).
std::string ConfigOnServer(const SetupState& state);
std::string ScriptOnServer(const SetupState& state);
// The server name of generation number's kept copy of the configuration or the stop script.
std::string SavedConfigPath(const SetupState& state, int number);
std::string SavedScriptPath(const SetupState& state, int number);
// The server name of generation number's record.
std::string GenerationRecordPath(const SetupState& state, int number);

FileNow ReadFileNow(const std::string& serverPath);

// Every generation recorded on the server, by number; one whose run was undone is marked not
// finished (the state after it, as the next record or the server shows it, is its state before
// and not its state after). 0 (none is no fault), or -1 when a record cannot be read or is not
// one this program wrote.
int16_t LoadGenerations(const SetupState& state, std::vector<Generation>& generations);

// The files of HISTORY that are of none of the store's forms (a record, a kept file, a
// temporary): never read, numbered after or removed, and reported.
std::vector<std::string> NamesOutsideTheStore(const SetupState& state);

// The first of generation's kept files and record that someone who may not change the file it
// would restore could have changed (the way ssh's StrictModes judges a configuration); empty
// when there is none. Its bytes are never restored.
std::string UnsafeKeptFile(const SetupState& state, const Generation& generation);

// The generation that a plain restore undoes: the last Config not undone already (a restore
// generation sends the search on before the generation it returned to). 0 when there is none.
int UndoTarget(const std::vector<Generation>& generations);

// A generation made by a run's transaction (config_transaction.h): the files as the run finds
// them and the record are queued as backups the transaction keeps, put in place with its own
// record before any file the server loads. A transaction undone later by the recovery leaves
// the generation's record, which the server's files then show as undone (LoadGenerations).
class GenerationRecord {
public:
    GenerationRecord(const SetupState& state, Generation::Kind kind, int returns);

    // The number this generation takes: one above every record on the server that can be read,
    // at least 1, and of no file there already.
    int Number() const { return generation.number; }

    // Queues the configuration or the stop script as the run finds it, to be kept as this
    // generation's copy; failMessage is shown when its write fails. True when queued, or when
    // there is no such file (the state before had none).
    bool KeepConfig(ConfigTransaction& transaction, const FileNow& now, uint16_t failMessage);
    bool KeepScript(ConfigTransaction& transaction, const FileNow& now, uint16_t failMessage);

    // Queues the record with the digests the run leaves (after), and first the record
    // of the first state when the server has none yet: the first-state backups' digests, or the
    // files' as they are now when the run is about to make those backups. False when it cannot
    // be queued (the folder cannot be made).
    bool QueueRecord(ConfigTransaction& transaction, const std::optional<std::string>& configAfter,
                     const std::optional<std::string>& scriptAfter);

    // After the commit: the generations beyond those kept removed.
    void Finish();

private:
    const SetupState& state;
    Generation generation;
    FileNow configNow;
    FileNow scriptNow;
};

// Adds to preview's list of the files a run writes those of the generation a Config that shows
// this preview leaves (none when it changes neither file): the kept configuration before the
// configuration's backups, the kept stop script before the stop script's, the records last.
void AddGenerationWrites(const SetupState& state, ConfigPreview& preview);

// The server's generation folder, HISTORY in the home directory.
std::string HistoryFolder(const SetupState& state);
