// The generations of a server, kept in the folder HISTORY of the backup server's home directory:
// each record as Gnnnnn.GEN, and beside it the files as the run found them, Gnnnnn.CFG
// (mediasvc.cfg) and Gnnnnn.NCF (kstop.ncf). Generation 0, the first state the program found,
// keeps its files as mediasvc.hs0 and kstop.hs0, the first-state backups. The first state and
// the last 10 generations are kept; older ones are removed when a new one is finished.
//
// A run that may change the server begins its generation before its first change (the files
// saved and the record marked pending, all synced), and finishes it when it has ended: the
// record then holds what the run left, or is removed with its files when the run changed
// nothing.
#pragma once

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
    std::optional<std::string> Digest() const;
};

// The server names of the configuration and the stop script (no mapping needed).
std::string ConfigOnServer(const SetupState& state);
std::string ScriptOnServer(const SetupState& state);
// The server name of generation number's kept copy of the configuration or the stop script.
std::string SavedConfigPath(const SetupState& state, int number);
std::string SavedScriptPath(const SetupState& state, int number);

FileNow ReadFileNow(const std::string& serverPath);

// Every generation recorded on the server, by number; pending ones included. 0 (none is no
// fault), or -1 when a record cannot be read or is not one this program wrote.
int16_t LoadGenerations(const SetupState& state, std::vector<Generation>& generations);

// The generation that a plain restore undoes: the last Config not undone already (a restore
// generation sends the search on before the generation it returned to). 0 when there is none.
int UndoTarget(const std::vector<Generation>& generations);

class GenerationRecord {
public:
    // Begins a generation for a run about to change the server, which holds config and script
    // as given (the bytes its preview read). The first state is recorded first when no
    // generation is there yet. 0 when the generation's files and record are on the disk, or when
    // a file is not readable (the run then stops at that file with its own message, and no
    // generation is made); -1 when they cannot be written, and nothing was changed.
    int16_t Begin(const SetupState& state, Generation::Kind kind, int returns,
                  const FileNow& config, const FileNow& script);
    // Reads what the run left: nothing changed removes the generation, else its record is
    // finished, and generations beyond the last 10 are removed. 0, or -1 when the record could
    // not be written (the pending record and its files stay).
    int16_t Finish(const SetupState& state);

    int Number() const { return generation.number; }

private:
    bool begun = false;
    Generation generation;
};
