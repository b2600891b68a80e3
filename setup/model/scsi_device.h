// What answers at one SCSI id of the server's bus.
#pragma once

#include <cstdint>
#include <string>

enum class DeviceKind : int16_t {
    None = 0,            // nothing configured; the id is free
    StandardDrive = 1,   // drive of a group served by the standard driver
    StackerDrive = 2,    // drive of a group served by the stacker driver
    Changer = 3,         // a changer's robot alone at this id
    ChangerDrive = 4,    // a drive inside a changer, at an id of its own
    ChangerAndDrive = 5, // a changer and one of its drives at the same id
};

inline constexpr uint8_t noScsiId = 255;

// One entry of the SCSI device table. A new entry, and one after Reset, holds the initial values.
class ScsiDevice {
public:
    ScsiDevice() = default;
    ScsiDevice(const ScsiDevice&) = default;
    ScsiDevice& operator=(const ScsiDevice&) = default;
    virtual ~ScsiDevice() = default;

    void Reset() { *this = ScsiDevice(); }

    DeviceKind kind = DeviceKind::None;
    int16_t changerNumber = 0;
    int16_t typeIndex = 0;
    std::string typeName;
    int16_t cleaningTape = 0;
    int16_t driveCount = 0;
    int16_t slotCount = 0;
    int16_t magazineSize = 0;
    int16_t drivesShareChangerId = 0;
    int16_t pictureIndex = 0;
    uint8_t changerScsiId = noScsiId; // the drive's changer; 255: none
    int16_t groupNumber = 0;
    int16_t beginSlot = 1;
    int16_t endSlot = -1; // -1: up to the changer's last slot
    std::string groupName;
};
