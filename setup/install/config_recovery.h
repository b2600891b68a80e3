// The recovery of a Config run that was cut off (a kill, a crash, a power cut): a start of the
// program that finds the run's intent record on the chosen server (intent_record.h) puts the
// server in one whole state before anything else, by finishing the run or undoing it. A record
// whose files hold neither the bytes before nor the bytes after (edited by hand since) is
// reported and left alone, never guessed over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Prompter;
struct SetupState;

enum class RecoveryRule {
    Ask,    // the administrator chooses (message 1131): Yes finishes the run, No undoes it
    Undo,   // undone without a question, and said so (1141): the rule of the unattended commands
    Report, // told what a recovery would do (message 1139); nothing changes
    // Undone without a question or a word: the run's own put-in-place failed, and it says so.
    UndoHeld,
};

// Whether the caller already holds the server's configuration lock (a Config run or restore).
enum class LockHeld { No, Yes };

// What a cut-off run left on the chosen server, without changing anything.
struct RecoveryReport {
    enum class Found {
        Nothing,    // no record: the last run finished, or never began to write
        Unfinished, // a record whose files can be put right
        Edited,     // a record whose files were changed since: left alone
        Unreadable, // a record that cannot be read or names files the run never writes
        Finished,   // a record whose files are all new: the run finished, its record's removal
                    // was lost; nothing to put right
        Live,       // the record of a run in progress: another program holds the lock
    };
    Found found = Found::Nothing;
    bool canFinish = false;
    bool canUndo = false;
    // One line a file: its server path and what it holds ("new", "as before", "changed since").
    std::vector<std::string> files;
};

// A record of a run whose program still holds the server's lock is Live, with no files listed.
RecoveryReport InspectUnfinishedConfig(const SetupState& state);

// Puts the chosen server right when a cut-off run left its record there, by rule; without a
// record it does nothing and says nothing. The server's configuration lock is taken for it
// (unless held); when another program holds it, that program's run is in progress, not cut off:
// nothing is done, and the dialog and rule Report say who runs it (1145). A record whose files
// are all new is of a finished run: it goes without a word. A backup server running on the
// server refuses (1140). The run's record and temporaries are first taken over (renamed to
// names of this program's own), so that the program that wrote them, should it run again,
// cannot put another file in place; then the files are read again, and when they changed since
// they were first read (and the question asked) nothing is done (1146). 0 when there was
// nothing to do or the server is whole again (1132 finished, 1133 undone, 1136 undone because
// the new files were lost); -1 when the record stays: its files were changed since (1134), it
// cannot be read (1135), a replace failed (1137), or rule Report (1139).
int16_t RecoverUnfinishedConfig(SetupState& state, Prompter& prompter, RecoveryRule rule,
                                LockHeld held = LockHeld::No);
