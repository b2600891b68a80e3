// Table operations of the SCSI device table.
#include "scsi_device_table.h"

namespace {

// Keeps the numbers derived from the device table in step with its entries. Group and changer
// numbers are computed from the table as it stands, so NumberGroups and NumberChangers have to run
// again after entries are added or removed; RemoveChangers adjusts only the count of ids in use.
bool IsChangerPart(DeviceKind kind) {
    return kind == DeviceKind::Changer || kind == DeviceKind::ChangerDrive ||
           kind == DeviceKind::ChangerAndDrive;
}

// Entries that may carry a group: everything in use except a changer's robot alone.
bool CanHoldGroup(DeviceKind kind) {
    return kind != DeviceKind::None && kind != DeviceKind::Changer;
}

} // namespace

void ScsiDeviceTable::ResetAll() {
    for (ScsiDevice& entry : entries)
        entry.Reset();
    scsiIdsInUse = 0;
}

void ScsiDeviceTable::RemoveChangers() {
    for (ScsiDevice& entry : entries) {
        if (IsChangerPart(entry.kind)) {
            entry.Reset();
            --scsiIdsInUse;
        }
    }
}

void ScsiDeviceTable::NumberGroups() {
    int16_t next = 1;
    for (int j = 0; j < scsiIdCount; ++j) {
        ScsiDevice& entry = entries[j];
        if (!CanHoldGroup(entry.kind) || entry.groupName.empty())
            continue;
        bool found = false;
        // Entries below j already have their numbers from this pass, so the first one with the
        // same name supplies the number.
        for (int k = 0; k < j && !found; ++k) {
            if (CanHoldGroup(entries[k].kind) && entries[k].groupName == entry.groupName) {
                entry.groupNumber = entries[k].groupNumber;
                found = true;
            }
        }
        if (!found) {
            entry.groupNumber = next++;
            // Numbers run from 1 to 7 and then 0, so an eighth distinct name gets 0.
            if (next == 8)
                next = 0;
        }
    }
}

void ScsiDeviceTable::NumberChangers() {
    int16_t count = 0;
    for (ScsiDevice& entry : entries) {
        if (entry.kind == DeviceKind::Changer || entry.kind == DeviceKind::ChangerAndDrive)
            entry.changerNumber = ++count;
        else
            entry.changerNumber = 0;
    }
    // A second pass is needed because a drive may sit at a lower id than its changer: a drive at 2
    // can only copy the number of a changer at 5 once that has been given. A drive whose changer
    // id lies outside the table keeps 0.
    for (ScsiDevice& entry : entries) {
        if (entry.kind == DeviceKind::ChangerDrive && entry.changerScsiId < scsiIdCount)
            entry.changerNumber = entries[entry.changerScsiId].changerNumber;
    }
}

int16_t ScsiDeviceTable::GroupNameUsedBelow(int16_t limit, const std::string& name) const {
    // The limit itself is excluded, so an entry at that id is not compared with its own name.
    // Unlike the numbering of groups, a changer's robot alone is compared too.
    for (int i = 0; i < limit && i < scsiIdCount; ++i) {
        if (entries[i].kind != DeviceKind::None && entries[i].groupName == name)
            return 1;
    }
    return 0;
}
