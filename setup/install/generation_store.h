// The generations of a server, kept in the folder HISTORY of the backup server's home directory:
// each record as Gnnnnn.GEN, and beside it the files as the run found them, Gnnnnn.CFG
// (mediasvc.cfg) and Gnnnnn.NCF (kstop.ncf), and for a Config the two as it wrote them. Generation
// 0, the first state the program found, keeps its files as mediasvc.hs0 and kstop.hs0, the
// first-state backups. The first state, the last 10 Config generations and the last 10 restore
// generations are kept; older ones are removed after each run that makes one.
//
// A generation's files and records are planned with the run and put in place by its commit, so
// they are as durable as the run; a run that changes neither file makes none. A Config's copies
// of the two files as it wrote them are kept after the commit instead (KeepWrittenCopies).
#pragma once

#include "setup/install/planned_file.h"
#include "setup/model/generation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SetupState;

inline constexpr int generationsKept = 10;

// A file of the server as a run finds it.
struct FileNow {
    bool readable = true;             // false: there, but not a file the program reads whole
    std::optional<std::string> bytes; // nothing: not there
    std::string digest;               // of bytes, when known already
    std::optional<std::string> Digest() const;
};

// The server names of the configuration and the stop script (no mapping needed).
std::string ConfigOnServer(const SetupState& state);
std::string ScriptOnServer(const SetupState& state);
// The server name of generation number's kept copy of the configuration or the stop script.
std::string SavedConfigPath(const SetupState& state, int number);
std::string SavedScriptPath(const SetupState& state, int number);
// The server name of a Config generation's copy of the configuration or the stop script as it
// wrote them (Gnnnnn.CFW, .NCW): what a change made by hand since is shown against. The
// record's digests after vouch for them; they are never restored.
std::string WrittenConfigPath(const SetupState& state, int number);
std::string WrittenScriptPath(const SetupState& state, int number);
// The server name of generation number's kept copy of its module index (from 1), and of a
// module of the home directory by its file name.
std::string SavedModulePath(const SetupState& state, int number, size_t index);
std::string ModuleOnServer(const SetupState& state, const std::string& name);
// The server name of generation number's record.
std::string GenerationRecordPath(const SetupState& state, int number);

FileNow ReadFileNow(const std::string& serverPath);

// Every generation recorded on the server, by number; one whose run was undone is marked not
// finished (the state after it, as the next record or the server shows it, is its state before
// and not its state after). 0 (none is no fault), or -1 when a record cannot be read or is not
// one this program wrote. With damaged, such a record is left out and its number listed there,
// ascending, and the result is 0.
int16_t LoadGenerations(const SetupState& state, std::vector<Generation>& generations,
                        std::vector<int>* damaged = nullptr);

// The files of HISTORY that are of none of the store's forms (a record, a kept file, a
// temporary): never read, numbered after or removed, and reported.
std::vector<std::string> NamesOutsideTheStore(const SetupState& state);

// The first of generation's kept files and record that someone who may not change the file it
// would restore could have changed (the way ssh's StrictModes judges a configuration); empty
// when there is none. Its bytes are never restored.
std::string UnsafeKeptFile(const SetupState& state, const Generation& generation);

// The generation that a plain restore undoes: the last Config not undone already (a restore
// generation sends the search on before the generation it returned to). The search begins at
// the newest number, a record of damaged included. target is 0 when there is none: the search
// reached the first state, or a number with no record (removed as older than those kept), or
// a damaged record (its number in damagedRecord).
struct UndoSearch {
    enum class End { Found, FirstState, Removed, Damaged };
    End end = End::FirstState;
    int target = 0;
    int damagedRecord = -1;
};
UndoSearch FindUndoTarget(const std::vector<Generation>& generations,
                          const std::vector<int>& damaged);

// The files of the generation a run leaves, planned with the run (config_plan.h): the
// configuration and the stop script as the run finds them, kept in HISTORY, and the records:
// the first state's when the server has none yet, then this generation's, with the digests the
// run leaves (after; nothing: no such file).
// A module a run replaces or adds: its file name, its bytes before (nothing: none there) and the
// digest it leaves.
struct ModuleNow {
    std::string name;
    std::optional<std::string> before;
    std::optional<std::string> after;
};

struct GenerationFiles {
    // One above every record on the server that can be read, at least 1, and of no file there
    // already.
    int number = 0;
    std::optional<PlannedFile> config;
    std::optional<PlannedFile> script;
    std::vector<PlannedFile> modules; // the copies of those replaced
    std::vector<PlannedFile> records;
};
GenerationFiles PlanGeneration(const SetupState& state, Generation::Kind kind, int returns,
                               const FileNow& configNow, const FileNow& scriptNow,
                               const std::optional<std::string>& configAfter,
                               const std::optional<std::string>& scriptAfter,
                               uint16_t configMessage, uint16_t scriptMessage,
                               const std::vector<ModuleNow>& modules = {});

// Keeps a Config's copies of the two files as it wrote them (WrittenConfigPath) beside its
// generation number, once its commit is done; a copy that cannot be written is left out.
void KeepWrittenCopies(const SetupState& state, int number, const std::string& config,
                       const std::string& script);

// The number the next generation of the server takes.
int NextGenerationNumber(const SetupState& state);

// After a run that left a generation: the generations beyond those kept removed.
void RemoveOldGenerations(const SetupState& state);

// The server names of the records this program cannot read, in one list ("" when none).
std::string DamagedRecordList(const SetupState& state);

// The server's generation folder, HISTORY in the home directory.
std::string HistoryFolder(const SetupState& state);
