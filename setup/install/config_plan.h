// The plan of a run on a server: made once, under the configuration locks, from one read of each
// file, before anything is written. It holds every file the run puts in place, in the order the
// commit puts them there, with its bytes before and after; the generation's number; what was
// read, so that the run can tell that the server is still as planned; and, when a check refuses
// the run, the message that refuses it. The preview, the unattended preview, the report and the
// commit are views of one plan, so that what is shown is what is done.
#pragma once

#include "setup/config/stop_script.h"
#include "setup/install/planned_file.h"
#include "setup/model/config_changes.h"

#include <cstdint>
#include <string>
#include <vector>

struct SetupState;

struct ConfigPlan {
    // What the preview shows; its list of writes is files' names.
    ConfigPreview preview;
    // In the order the commit puts them in place: the generation's copies and the backups, the
    // records, then the installed files with the configuration last. Empty: nothing changes.
    std::vector<PlannedFile> files;
    // The number of the generation the run leaves; 0 when it leaves none.
    int generation = 0;
    // HISTORY, when the run's generation needs it made; empty when it is there or not needed.
    std::string makeFolder;
    // Every file the plan read, with its state then (a digest, "none" or "unreadable").
    struct Read {
        std::string path;
        std::string state;
        // The plan's text that holds the bytes read, when one does.
        PlannedText held = PlannedText::Own;
    };
    std::vector<Read> reads;
    // The message of the check that refuses the run; 0 when it can go on.
    uint16_t refusal = 0;
    // The texts its message names (a file), when it names any.
    std::vector<std::string> refusalInserts;
    // What the stop-script edit found.
    StopScriptEdit edit = StopScriptEdit::HasUnload;

    bool Changes() const { return !files.empty(); }
};

// The plan of the chosen server's Config: the home folder and SYS:\SYSTEM mapped once each, the
// configuration written from the table in memory, the modules of the copy list, the stop-script
// edit, the backups, the first-state copies where there are none, and the generation when the
// configuration or the stop script changes. Refusals: 1030 (home folder), 1031 (the
// configuration cannot be read), 1058 (cannot be written), 1055 (SYS:\SYSTEM), 1056 (the stop
// script cannot be read), 1057 (cannot be edited). A toolkit failure in reading the copy list
// ends the program, before anything is written.
ConfigPlan PlanConfig(SetupState& state);

// Notes a file the plan read, and its bytes (nothing: not there; unreadable when it is there
// but cannot be read whole).
void NoteRead(ConfigPlan& plan, const std::string& path, const std::optional<std::string>& bytes,
              bool readable = true);

// Notes a file the plan does not read whole (a record it makes) as it is now.
void NoteNow(ConfigPlan& plan, const std::string& path);

// A planned file's bytes before (nothing: no file there) and after, wherever the plan holds them.
const std::string* BytesBefore(const ConfigPlan& plan, const PlannedFile& file);
const std::string& BytesAfter(const ConfigPlan& plan, const PlannedFile& file);

// Fills the preview's list of writes from the plan's files.
void ListWrites(ConfigPlan& plan);

// True when every file the plan read is as it read it.
bool ServerStillAsPlanned(const ConfigPlan& plan);
