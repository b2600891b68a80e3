// The program's picture of the SCSI bus: one entry per SCSI id 0-7 and the count of ids in use.
#pragma once

#include "scsi_device.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr int scsiIdCount = 8;

class ScsiDeviceTable {
public:
    ScsiDevice& operator[](int scsiId) { return entries[scsiId]; }
    const ScsiDevice& operator[](int scsiId) const { return entries[scsiId]; }

    // Every entry back to its initial values; no id in use.
    void ResetAll();
    // Frees every changer and changer drive; standard and stacker drives stay as they are.
    void RemoveChangers();
    // Group numbers 1, 2, ... in the order in which each group name first occurs by SCSI id,
    // wrapping from 7 to 0; drives of one group share a number.
    void NumberGroups();
    // Changers numbered 1, 2, ... in SCSI id order; a changer drive takes its changer's number.
    void NumberChangers();
    // 1 when an entry below limit is in use with exactly this group name, else 0.
    int16_t GroupNameUsedBelow(int16_t limit, const std::string& name) const;

    std::array<ScsiDevice, scsiIdCount> entries;
    int16_t scsiIdsInUse = 0;
};
