// The checks of a described changer and its entry into the table.
#include "setup/model/changer_entry.h"

#include "setup/model/changer_type.h"
#include "setup/model/string_ids.h"

#include <algorithm>
#include <span>

namespace {

// Ids stay below this count so that one is left for the adapter card.
constexpr int usableScsiIds = scsiIdCount - 1;

// The rows that describe the changer's drives; the count never reaches past the four rows.
std::span<const DriveRow> Drives(const SetupState& state) {
    // SetDriveCount stores whatever it is given, so a negative count becomes an empty span here
    // instead of a huge size.
    const int count = std::clamp(static_cast<int>(state.driveCount), 0, driveRowCount);
    return {state.driveRows.data(), static_cast<size_t>(count)};
}

// The changer takes one id and each drive another, so two drives need 3; a type that shares its id
// needs 1.
int16_t IdsNeeded(const ChangerType& type, int16_t driveCount) {
    return static_cast<int16_t>(type.drivesShareChangerId == 1 ? 1 : driveCount + 1);
}

// Both ends belong to a range: 1-10 and 10-20 overlap, 1-10 and 11-20 do not.
bool SlotRangesOverlap(const DriveRow& first, const DriveRow& second) {
    if (first.beginSlot < second.beginSlot)
        return first.endSlot >= second.beginSlot;
    if (first.beginSlot == second.beginSlot)
        return true;
    return first.beginSlot <= second.endSlot;
}

// With magazines of 10, a range may begin at 1, 11 or 21 and end at 10 or 20, or at the changer's
// last slot even when that magazine is not full. The size must not be 0, since it divides.
bool BreaksMagazine(const ChangerType& type, const DriveRow& drive) {
    return drive.beginSlot % type.magazineSize != 1 ||
           (drive.endSlot % type.magazineSize != 0 && drive.endSlot != type.slotCount);
}

} // namespace

// Copies the catalogue's values only; kind, numbers and drive count stay with the caller. The
// index is not checked.
void SetChangerType(ScsiDevice& entry, int16_t typeIndex) {
    const ChangerType& type = changerTypes[typeIndex];
    entry.typeIndex = typeIndex;
    entry.typeName = type.name;
    entry.slotCount = type.slotCount;
    entry.magazineSize = type.magazineSize;
    entry.drivesShareChangerId = type.drivesShareChangerId;
    entry.pictureIndex = type.pictureIndex;
}

// Changes nothing and returns the first refusal found, so the order of the checks decides which
// message is shown. The type comes first because it indexes the catalogue.
uint16_t AddRefusal(const SetupState& state) {
    if (state.typeIndex <= 0)
        return string_id::noChangerType;
    const ChangerType& type = changerTypes[state.typeIndex];
    const std::span<const DriveRow> drives = Drives(state);
    // With eight ids, 4 in use and 3 needed make 7 and pass; 5 in use would make 8 and are
    // refused.
    if (state.devices.scsiIdsInUse + IdsNeeded(type, state.driveCount) > usableScsiIds)
        return string_id::allIdsUsed;
    // This check and the next also keep EnterChanger's indexes inside the device table.
    if (state.changerScsiId >= scsiIdCount)
        return string_id::noChangerId;
    for (const DriveRow& drive : drives) {
        if (drive.scsiId >= scsiIdCount)
            return string_id::driveWithoutId;
    }
    for (size_t i = 0; i < drives.size(); ++i) {
        for (size_t j = i + 1; j < drives.size(); ++j) {
            if (drives[i].scsiId == drives[j].scsiId)
                return string_id::drivesShareId;
        }
    }
    // Empty names are refused before names are compared, or two unnamed drives would be reported
    // as sharing a group.
    for (const DriveRow& drive : drives) {
        if (drive.groupName.empty())
            return string_id::driveWithoutGroup;
    }
    for (size_t i = 0; i < drives.size(); ++i) {
        for (size_t j = i + 1; j < drives.size(); ++j) {
            if (drives[i].groupName == drives[j].groupName)
                return string_id::groupShared;
        }
        for (const ScsiDevice& device : state.devices.entries) {
            if (device.kind != DeviceKind::None && device.groupName == drives[i].groupName)
                return string_id::groupShared;
        }
    }
    for (const DriveRow& drive : drives) {
        // 1 to -1 stands for all slots and is the one range allowed to end before it begins.
        const bool allSlots = drive.beginSlot == 1 && drive.endSlot == -1;
        if (drive.beginSlot > drive.endSlot && !allSlots)
            return string_id::slotRangeInvalid;
    }
    // A single drive serves every magazine, so its range is not tested; a size of 0 must not reach
    // the division.
    if (state.driveCount > 1 && type.magazineSize > 0) {
        for (const DriveRow& drive : drives) {
            if (BreaksMagazine(type, drive))
                return string_id::magazineSpanned;
        }
    }
    for (size_t i = 0; i < drives.size(); ++i) {
        for (size_t j = i + 1; j < drives.size(); ++j) {
            if (SlotRangesOverlap(drives[i], drives[j]))
                return string_id::slotsShared;
        }
    }
    return 0;
}

// Checks nothing itself: call it only after AddRefusal has returned 0 for the same state, as Add
// does.
void EnterChanger(SetupState& state) {
    const ChangerType& type = changerTypes[state.typeIndex];
    ScsiDeviceTable& devices = state.devices;
    devices.scsiIdsInUse =
        static_cast<int16_t>(devices.scsiIdsInUse + IdsNeeded(type, state.driveCount));

    // The changer's entry is written before the drives. When a drive shares its id, both are the
    // same entry, and the loop must have the last word on its kind, turning Changer into
    // ChangerAndDrive while the type fields set here remain.
    ScsiDevice& changer = devices[state.changerScsiId];
    changer.kind = DeviceKind::Changer;
    changer.changerNumber = 0;
    SetChangerType(changer, state.typeIndex);
    changer.cleaningTape = state.cleaningTape;
    changer.driveCount = state.driveCount;

    for (const DriveRow& drive : Drives(state)) {
        ScsiDevice& device = devices[drive.scsiId];
        device.kind = drive.scsiId == state.changerScsiId ? DeviceKind::ChangerAndDrive
                                                          : DeviceKind::ChangerDrive;
        device.changerScsiId = state.changerScsiId;
        device.groupNumber = 0;
        device.beginSlot = drive.beginSlot;
        device.endSlot = drive.endSlot;
        device.groupName = drive.groupName;
        device.pictureIndex = type.pictureIndex;
    }

    // Numbering waits until all the new entries are in place, since they were entered with number
    // 0.
    devices.NumberGroups();
    devices.NumberChangers();
}
