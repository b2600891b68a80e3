// The response file of an unattended run: which servers, whether to clear their changers, the
// changers to add as the editor would describe them, and the answers to the run's questions.
// An INI file in the program's own profile format:
//
//     [Setup]
//     Servers=ENG,SALES       (or * for every server that carries the backup server)
//     Clear=Yes               (the Clear button before the changers; default No)
//     [Changer1]              (then Changer2, ... up to Changer7, in order)
//     Type=...                (as the Changer Type list shows it, any case; none: no type)
//     ScsiId=3  Cleaning=Yes  Drives=2
//     Drive1ScsiId=4  Drive1Group=CHGA  Drive1Slots=1-30  (Drive1 to Drive4; slots default to
//                              the editor's distribution)
//     [Answers]               (Yes or No: OtherDrives 1051, PendingChanger 1049, ScsiId6 1035,
//                              ScsiId7 1036, Confirm 1052; a question left out is unanswered)
//     [GroupDrives]
//     TAPES=01                (the SCSI ids ticked for a standard group without ids)
#pragma once

#include "setup/model/drive_row.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A changer as the editor is left to describe it; what is not given stays as the editor leaves
// it (no id chosen, the default slots, an empty group name).
struct ChangerSpec {
    int16_t typeIndex = 0; // 0: no type chosen
    int16_t cleaningTape = 0;
    std::optional<uint8_t> scsiId;
    std::optional<int16_t> driveCount; // nothing: the type's most drives
    struct Drive {
        std::optional<uint8_t> scsiId;
        std::string groupName;
        std::optional<DriveRow> slots; // beginSlot and endSlot only
    };
    std::array<Drive, 4> drives;
};

struct ResponseFile {
    bool allServers = false;
    std::vector<std::string> servers;
    bool clearChangers = false;
    std::vector<ChangerSpec> changers;
    // Answers by string number: true Yes, false No; a number left out is not answered.
    std::map<uint16_t, bool> answers;
    // The ids ticked in the drive group dialog, by group name: "01" for ids 0 and 1.
    std::map<std::string, std::string> groupDrives;
};
