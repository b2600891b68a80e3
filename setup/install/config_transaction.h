// A run's plan put in place on the server as one transaction. Every planned file is written to a
// temporary beside it and synced, together with the intent record that names them all
// (intent_record.h); the record is put in place and every folder synced; then the files in the
// plan's order (the generation's copies and the backups, the records, the installed files with
// the configuration last); the folders are synced again and the record removed. A kill or a
// power cut at any point leaves either no record and nothing changed, or a record from which the
// next start can finish or undo the run.
//
// A failure the program sees itself puts back at once every file already in place, from the
// plan's bytes before: the server is then byte for byte as it was, HISTORY included.
#pragma once

#include "setup/model/run_outcome.h"

class Prompter;
struct ConfigPlan;
struct SetupState;

// Puts plan's files in place under the wait box. Done when every file is in place and durable;
// Undone after the one message that names the failed file (its own message when its temporary
// cannot be written, 1138 with the file and the reason when it cannot be put in place), the
// server as it was; Broken when what was in place could not all be put back: the record stays
// for the next start, which puts the server right.
RunOutcome CommitPlan(SetupState& state, Prompter& prompter, const ConfigPlan& plan);
