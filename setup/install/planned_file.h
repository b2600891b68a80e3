// A file a run puts in place on the server, as its plan has it: where, what for, the bytes there
// now and the bytes it gets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Where a planned file's bytes are held: in the file itself, or in a text of its plan's preview,
// so that a plan holds one copy of each text however many files it writes from it.
enum class PlannedText { Own, ConfigBefore, ConfigAfter, ScriptBefore, ScriptAfter };

enum class PlannedRole {
    Generation, // a file of the run's generation in HISTORY: a file as the run found it
    Backup,     // mediasvc.hsi or kstop.hsi: the state before this run
    FirstState, // mediasvc.hs0 or kstop.hs0: the first state the program found, made once
    Record,     // a generation's record
    Installed,  // a file the server loads: the configuration, a module, the stop script
    Removed,    // one a restore takes away: the state it returns to had none
};

struct PlannedFile {
    PlannedRole role = PlannedRole::Installed;
    std::string path;                  // its server name ("SALES/SYS:\SYSTEM\kstop.ncf")
    std::optional<std::string> before; // the bytes there now; nothing: no file there
    std::string after;
    // An installed file: the server name of a planned file that keeps its bytes before; empty
    // when none does (they are then kept beside it until the run is done).
    std::string saved;
    // The message shown when the file cannot be written (its temporary); 0: the toolkit's rule
    // (the program ends, a module copy's failure).
    uint16_t failMessage = 0;
    // A copy of a file (a backup, a generation's copy): the server name of its original, whose
    // owner and mode it takes; empty: it takes those of the file it replaces.
    std::string original;
    // The digests of before and after when the plan has them already, so that no text is hashed
    // twice; empty: the commit computes them.
    std::string beforeDigest = {};
    std::string afterDigest = {};
    // Not Own: the bytes are the plan's text (before is then there, and empty).
    PlannedText beforeIn = PlannedText::Own;
    PlannedText afterIn = PlannedText::Own;
};
