// What became of a run on a server (a Config or a restore), as the run itself knows it: the job,
// the dialog, the unattended lines, the JSON report and the exit status read it rather than
// guess it from the messages shown.
#pragma once

enum class RunOutcome {
    Refused,   // a check said no before anything was written (no server, its backup server
               // running, a lock held, a stale preview, a table that cannot be written)
    Declined,  // the administrator answered No or Cancel; nothing was written
    Unchanged, // the server holds this state already; nothing was written
    Done,      // every change in place
    Undone,    // a step failed; nothing was left changed: the server is byte for byte as it was
    Broken,    // a step failed and putting the server back failed too: it is not as it was, and
               // the run's record is left for the next start to finish or undo
};

// The report's word for an outcome (a restore's Done is "restored"); a preview's outcome is the
// word of what the run would come to.
inline const char* OutcomeWord(RunOutcome outcome, bool restore) {
    switch (outcome) {
    case RunOutcome::Refused:
        return "refused";
    case RunOutcome::Declined:
        return "declined";
    case RunOutcome::Unchanged:
        return "unchanged";
    case RunOutcome::Done:
        return restore ? "restored" : "configured";
    case RunOutcome::Undone:
        return "stopped";
    case RunOutcome::Broken:
        return "broken";
    }
    return "refused";
}

// True when the run left the server as it was before it: every outcome but Done and Broken.
inline bool LeftAsItWas(RunOutcome outcome) {
    return outcome != RunOutcome::Done && outcome != RunOutcome::Broken;
}
