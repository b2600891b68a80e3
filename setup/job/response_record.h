// Record mode: what an interactive run does, kept as the response file that repeats it. The
// dialog calls these at the points where the administrator's work on a server changes.
#pragma once

#include "setup/job/response_file.h"
#include "setup/model/setup_state.h"

#include <array>
#include <cstdint>
#include <string>

// A new server was chosen: the record starts afresh on it (its load may ask questions).
void RecordServer(ResponseFile& record, const std::string& server);

// The administrator's answer (true for Yes) to a question that a response file can answer.
// A Yes to 1035, 1036 or 1051 stays once given: a played-back run asks them only where a Yes
// was needed.
void RecordAnswer(ResponseFile& record, uint16_t textId, bool yes);

// The ids ticked for a standard group without ids.
void RecordDriveIds(ResponseFile& record, const std::string& groupName,
                    const std::array<int16_t, scsiIdCount>& ticked);

// The changer in the editor's values, which Add has just taken.
void RecordChanger(ResponseFile& record, const SetupState& state);

// Clear: the changers recorded so far are gone with the server's own.
void RecordClear(ResponseFile& record);
