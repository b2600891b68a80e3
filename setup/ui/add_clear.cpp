// Add and Clear: the commands under the changer editor. Add checks the changer the editor
// describes and enters it with its drives into the SCSI device table; Clear removes every changer.
#include "setup/ui/changer_setup_dialog.h"

#include "setup/model/changer_type.h"

#include "platform/win/user/message_box.h"

#include <algorithm>
#include <span>

namespace {

// Ids stay below this count so that one is left for the adapter card.
constexpr int usableScsiIds = scsiIdCount - 1;

// The rows that describe the changer's drives; the count never reaches past the four rows.
std::span<const DriveRow> Drives(const ChangerSetupDialog& dialog) {
    const int count = std::clamp(static_cast<int>(dialog.driveCount), 0, driveRowCount);
    // A view into the dialog's own rows, not a copy: it must not outlive the dialog.
    return {dialog.driveRows.data(), static_cast<size_t>(count)};
}

// Drives that share the changer's id add none of their own; otherwise the changer takes one and
// each drive another, so two drives need 3.
int16_t IdsNeeded(const ChangerType& type, int16_t driveCount) {
    return static_cast<int16_t>(type.drivesShareChangerId == 1 ? 1 : driveCount + 1);
}

// Both ends belong to a range, so 1 to 6 and 6 to 12 overlap while 1 to 6 and 7 to 12 do not.
// Expects ranges whose begin is not past their end.
bool SlotRangesOverlap(const DriveRow& first, const DriveRow& second) {
    if (first.beginSlot < second.beginSlot)
        return first.endSlot >= second.beginSlot;
    if (first.beginSlot == second.beginSlot)
        return true;
    return first.beginSlot <= second.endSlot;
}

// A range must start on the first slot of a magazine and end on the last slot of one, or on the
// changer's last slot. With magazines of 6 in a changer of 12, 7 to 12 passes (7 % 6 is 1, 12 % 6
// is 0) and 1 to 4 fails. The magazine size must not be 0, as it is the divisor.
bool BreaksMagazine(const ChangerType& type, const DriveRow& drive) {
    return drive.beginSlot % type.magazineSize != 1 ||
           (drive.endSlot % type.magazineSize != 0 && drive.endSlot != type.slotCount);
}

// The number of the first check the changer fails, or 0 when it passes them all.
uint16_t RefusalMessage(const ChangerSetupDialog& dialog) {
    // Has to come first, because the index is used on changerTypes right after.
    if (dialog.typeIndex <= 0)
        return 1015;
    const ChangerType& type = changerTypes[dialog.typeIndex];
    const std::span<const DriveRow> drives = Drives(dialog);
    // Counts the ids this changer would add to those in use. With ids 0 to 7, seven are usable: 4
    // in use and 3 needed pass, 5 and 3 do not.
    if (dialog.devices.scsiIdsInUse + IdsNeeded(type, dialog.driveCount) > usableScsiIds)
        return 1039;
    // OnAdd uses this id, and those of the drives below, as an index into the device table.
    if (dialog.changerScsiId >= scsiIdCount)
        return 1040;
    for (const DriveRow& drive : drives) {
        if (drive.scsiId >= scsiIdCount)
            return 1041;
    }
    for (size_t i = 0; i < drives.size(); ++i) {
        for (size_t j = i + 1; j < drives.size(); ++j) {
            if (drives[i].scsiId == drives[j].scsiId)
                return 1046;
        }
    }
    for (const DriveRow& drive : drives) {
        if (drive.groupName.empty())
            return 1018;
    }
    // A group name must be new among the drives described here and also among the devices already
    // in the table.
    for (size_t i = 0; i < drives.size(); ++i) {
        for (size_t j = i + 1; j < drives.size(); ++j) {
            if (drives[i].groupName == drives[j].groupName)
                return 1019;
        }
        for (const ScsiDevice& device : dialog.devices.entries) {
            if (device.kind != DeviceKind::None && device.groupName == drives[i].groupName)
                return 1019;
        }
    }
    for (const DriveRow& drive : drives) {
        // 1 to -1 means the whole changer. Its begin is greater than its end, so it needs this
        // exception from the order test.
        const bool allSlots = drive.beginSlot == 1 && drive.endSlot == -1;
        if (drive.beginSlot > drive.endSlot && !allSlots)
            return 1020;
    }
    // A size of 0 skips the test, which also keeps BreaksMagazine from dividing by 0.
    if (dialog.driveCount > 1 && type.magazineSize > 0) {
        for (const DriveRow& drive : drives) {
            if (BreaksMagazine(type, drive))
                return 1021;
        }
    }
    // Runs after the order test above, on which SlotRangesOverlap relies.
    for (size_t i = 0; i < drives.size(); ++i) {
        for (size_t j = i + 1; j < drives.size(); ++j) {
            if (SlotRangesOverlap(drives[i], drives[j]))
                return 1022;
        }
    }
    return 0;
}

} // namespace

// The checks come before the first write to the table, so a refused changer leaves the table as it
// was.
void ChangerSetupDialog::OnAdd() {
    ReadRows();
    if (const uint16_t refusal = RefusalMessage(*this)) {
        ShowMessage(win::MB_ICONSTOP | win::MB_OK, refusal);
        return;
    }
    const ChangerType& type = changerTypes[typeIndex];
    devices.scsiIdsInUse = static_cast<int16_t>(devices.scsiIdsInUse + IdsNeeded(type, driveCount));

    // The changer is written before its drives. Where a drive has the same id, the loop below then
    // turns this entry into ChangerAndDrive and keeps the changer's fields; the other order would
    // reset the kind to Changer.
    ScsiDevice& changer = devices[changerScsiId];
    changer.kind = DeviceKind::Changer;
    changer.changerNumber = 0;
    changer.typeIndex = typeIndex;
    changer.typeName = type.name;
    changer.cleaningTape = cleaningTape;
    changer.driveCount = driveCount;
    changer.slotCount = type.slotCount;
    changer.magazineSize = type.magazineSize;
    changer.drivesShareChangerId = type.drivesShareChangerId;
    changer.pictureIndex = type.pictureIndex;

    for (const DriveRow& drive : Drives(*this)) {
        ScsiDevice& device = devices[drive.scsiId];
        device.kind =
            drive.scsiId == changerScsiId ? DeviceKind::ChangerAndDrive : DeviceKind::ChangerDrive;
        device.changerScsiId = changerScsiId;
        device.groupNumber = 0;
        device.beginSlot = drive.beginSlot;
        device.endSlot = drive.endSlot;
        device.groupName = drive.groupName;
        device.pictureIndex = type.pictureIndex;
    }

    // Numbering waits until the changer and its drives are in the table; their numbers were set to
    // 0 above.
    devices.NumberGroups();
    devices.NumberChangers();
    scsiList.InvalidateRect(nullptr, true);
    scsiList.UpdateWindow();
    ResetEditor();
}

void ChangerSetupDialog::OnClear() {
    devices.RemoveChangers();
    scsiList.InvalidateRect(nullptr, true);
    scsiList.UpdateWindow();
    // Removing changers can free ids, so the lists of a changer still being described are built
    // again.
    if (IsTypeSelected()) {
        FillChangerIdList();
        FillDriveIdLists();
    }
}
