// Reading mediasvc.cfg into the SCSI device table.
#include "setup/config/configuration.h"

#include "setup/config/configuration_text.h"

#include "setup/model/changer_type.h"
#include "setup/server/drive_mapping.h"
#include "setup/ui/changer_setup_dialog.h"
#include "setup/ui/drive_group_dialog.h"

#include "platform/win/user/message_box.h"
#include "platform/win/kernel/profile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Buffer sizes of the keys; a longer value is cut to the size less one by the read.
constexpr int lineBufferSize = 128;
constexpr int groupBufferSize = 20;
constexpr int numberBufferSize = 8;
constexpr int slotsBufferSize = 10;
constexpr int cleanTapeBufferSize = 12;

// Room for any word of a line, which is at most 127 characters long.
constexpr size_t wordSize = lineBufferSize;

std::string ReadKey(ChangerSetupDialog& dialog, const std::string& section, const std::string& key,
                    int bufferSize, const char* defaultValue = "") {
    std::string value;
    win::GetPrivateProfileString(section, key, defaultValue, value, bufferSize, dialog.configPath);
    return value;
}

// The standard text-to-number conversion: blanks skipped, a sign, digits; none give 0.
long Number(const std::string& text) {
    return std::strtol(text.c_str(), nullptr, 10);
}

bool IsScsiId(long id) {
    return id >= 0 && id < scsiIdCount;
}

// One drive per character of the id text, in order; a non-digit counts as id 0. The digits 8
// and 9 name no entry of the table and are passed over.
void EnterDrives(ChangerSetupDialog& dialog, DeviceKind kind, const std::string& group,
                 const std::string& ids) {
    for (char c : ids) {
        int id = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0;
        if (!IsScsiId(id))
            continue;
        ++dialog.devices.scsiIdsInUse;
        dialog.devices[id].kind = kind;
        dialog.devices[id].groupName = group;
    }
}

void ReadStandardLine(ChangerSetupDialog& dialog, const std::string& line) {
    char group[wordSize] = "";
    char ids[wordSize] = "";
    if (std::sscanf(line.c_str(), "standard group-%127s scsiid-%127s", group, ids) < 1)
        return;
    if (ids[0] != '\0') {
        EnterDrives(dialog, DeviceKind::StandardDrive, group, ids);
        return;
    }
    if (dialog.ShowMessage(win::MB_ICONQUESTION | win::MB_YESNO, 1051) == win::IDNO)
        return;
    DriveGroupDialog drives(group, &dialog);
    drives.DoModal();
    for (int id = 0; id < scsiIdCount; ++id) {
        if (drives.idChecked[id] != 0) {
            dialog.devices[id].kind = DeviceKind::StandardDrive;
            dialog.devices[id].groupName = group;
            ++dialog.devices.scsiIdsInUse;
        }
    }
}

void ReadStackerLine(ChangerSetupDialog& dialog, const std::string& line) {
    char group[wordSize] = "";
    char ids[wordSize] = "";
    if (std::sscanf(line.c_str(), "stacker group-%127s scsiid-%127s", group, ids) < 2)
        return;
    EnterDrives(dialog, DeviceKind::StackerDrive, group, ids);
}

void ReadChangerDriveLine(ChangerSetupDialog& dialog, const std::string& line) {
    char sectionName[wordSize] = "";
    if (std::sscanf(line.c_str(), "autoldr5 section-%127s", sectionName) < 1)
        return;
    const std::string section = sectionName;
    const std::string group = ReadKey(dialog, section, dialog.groupKey, groupBufferSize);
    const std::string scsiId = ReadKey(dialog, section, dialog.scsiIdKey, numberBufferSize);
    const std::string changerId = ReadKey(dialog, section, dialog.changerKey, numberBufferSize);
    const std::string slots = ReadKey(dialog, section, dialog.slotsKey, slotsBufferSize);
    const std::string cleanTape =
        ReadKey(dialog, section, dialog.cleanTapeKey, cleanTapeBufferSize, "DISABLED");
    const std::string typeCode = ReadKey(dialog, section, dialog.changerTypeKey, numberBufferSize);
    const long drive = Number(scsiId);
    const long changer = Number(changerId);
    const long code = Number(typeCode);
    // A section whose drive or changer is no SCSI id names no entry: passed over whole.
    if (!IsScsiId(drive) || !IsScsiId(changer))
        return;

    int begin = 0;
    int count = 0;
    int end = -1;
    if (EqualsNoCase(slots, "ALL")) {
        begin = 1;
    } else {
        std::sscanf(slots.c_str(), "%d %d", &begin, &count);
        end = begin + count - 1;
    }
    const int16_t index =
        code >= INT16_MIN && code <= INT16_MAX ? IndexForTypeCode(static_cast<int16_t>(code)) : 0;

    ScsiDevice& changerEntry = dialog.devices[changer];
    if (changerEntry.kind == DeviceKind::None)
        ++dialog.devices.scsiIdsInUse;
    changerEntry.kind = DeviceKind::Changer;
    ++changerEntry.driveCount;
    changerEntry.cleaningTape = EqualsNoCase(cleanTape, "ENABLED") ? 1 : 0;
    if (index > 0) {
        const ChangerType& type = changerTypes[index];
        changerEntry.typeIndex = index;
        changerEntry.typeName = type.name;
        changerEntry.slotCount = type.slotCount;
        changerEntry.magazineSize = type.magazineSize;
        changerEntry.drivesShareChangerId = type.drivesShareChangerId;
        changerEntry.pictureIndex = type.pictureIndex;
    } else {
        changerEntry.typeIndex = 0;
        changerEntry.typeName.clear();
        changerEntry.magazineSize = 0;
        changerEntry.pictureIndex = 0;
        changerEntry.drivesShareChangerId = drive == changer ? 1 : 0;
    }

    ScsiDevice& driveEntry = dialog.devices[drive];
    if (driveEntry.kind == DeviceKind::None)
        ++dialog.devices.scsiIdsInUse;
    driveEntry.kind = changerEntry.drivesShareChangerId == 1 ? DeviceKind::ChangerAndDrive
                                                             : DeviceKind::ChangerDrive;
    driveEntry.groupName = group;
    driveEntry.changerScsiId = static_cast<uint8_t>(changer);
    driveEntry.beginSlot = static_cast<int16_t>(begin);
    driveEntry.endSlot = static_cast<int16_t>(end);
    driveEntry.pictureIndex = index > 0 ? changerTypes[index].pictureIndex : 0;
}

} // namespace

void LoadConfiguration(ChangerSetupDialog& dialog) {
    if (MapHomeDrive(dialog) != 0) {
        dialog.ShowMessage(win::MB_ICONSTOP | win::MB_OK, 1030);
        return;
    }
    for (int n = 1; n <= 7; ++n) {
        const std::string line = ReadKey(dialog, dialog.nlmKey, LineKey(n), lineBufferSize);
        if (line.empty())
            break;
        if (StartsWithNoCase(line, "standard"))
            ReadStandardLine(dialog, line);
        else if (StartsWithNoCase(line, "stacker"))
            ReadStackerLine(dialog, line);
        else if (StartsWithNoCase(line, "autoldr5"))
            ReadChangerDriveLine(dialog, line);
    }
    ReleaseTemporaryDrive(dialog);
}
