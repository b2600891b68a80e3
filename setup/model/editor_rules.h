// What the changer editor offers and defaults, apart from its controls: the free SCSI ids its
// lists offer, the default slot ranges of a chosen type, the rules of a group name and the
// question before SCSI id 6 or 7. The dialog's editor and the unattended run both use these, so
// a changer described either way meets the same rules before Add checks it.
#pragma once

#include "setup/model/setup_state.h"

#include <cstdint>
#include <vector>

class Prompter;

// A group name field holds at most this many characters and refuses these.
inline constexpr int16_t groupNameLength = 8;
inline constexpr const char* rejectedGroupNameChars = " ./*-;";

// True when name could have been typed into a group name field.
bool IsTypableGroupName(const std::string& name);

// The ids the Changer SCSI ID list offers: every free id, ascending.
std::vector<uint8_t> OfferedChangerIds(const SetupState& state);

// The ids a drive's SCSI ID list offers: the changer's own id alone for a type whose drives
// share it (once the changer's id is chosen), otherwise every free id but the changer's.
std::vector<uint8_t> OfferedDriveIds(const SetupState& state);

// The slot range the editor gives row of a chosen type: the slots shared out in whole magazines
// over the type's most drives; a type with one drive serves all slots (1 to -1).
DriveRow DefaultSlotRange(int16_t typeIndex, int row);

// The question before an id that adapter cards often use: 1035 for id 6, 1036 for id 7, 0 for
// the others.
uint16_t AdapterIdQuestion(int id);

// Asks the id's question, if it has one. True to take the id.
bool ConfirmAdapterId(Prompter& prompter, int id);

// The editor's values as Reset leaves them: no type, no cleaning cartridge, no ids, no drives.
void ResetEditorValues(SetupState& state);
