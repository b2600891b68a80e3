// The changer the editor describes: the checks it must pass, and its entry with its drives into
// the SCSI device table.
#pragma once

#include "setup/model/setup_state.h"

#include <cstdint>

// The catalogue row's fields in a table entry: type index, model name, slot count, magazine
// size, whether the drives share the changer's id, and the picture.
void SetChangerType(ScsiDevice& entry, int16_t typeIndex);

// The number of the message of the first check the described changer fails, or 0 when it
// passes them all.
uint16_t AddRefusal(const SetupState& state);

// Enters the described changer, which passed the checks, and its drives into the table, raises
// the count of ids in use and numbers groups and changers.
void EnterChanger(SetupState& state);
