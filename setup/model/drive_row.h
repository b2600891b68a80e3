// One drive of the changer being described in the editor.
#pragma once

#include "setup/model/scsi_device.h"

#include <cstdint>
#include <string>

struct DriveRow {
    uint8_t scsiId = noScsiId;
    std::string groupName; // at most 8 characters
    int16_t beginSlot = 1;
    int16_t endSlot = -1; // -1: to the changer's last slot
};
