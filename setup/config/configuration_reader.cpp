// Reading mediasvc.cfg into the SCSI device table.
#include "setup/config/configuration.h"

#include "setup/config/configuration_text.h"

#include "setup/model/changer_entry.h"
#include "setup/model/changer_type.h"
#include "setup/model/prompter.h"
#include "setup/model/string_ids.h"
#include "setup/server/drive_mapping.h"

#include "platform/win/kernel/file.h"
#include "platform/win/kernel/profile.h"
#include "platform/win/user/message_box.h"

#include <array>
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

std::string ReadKey(SetupState& state, const std::string& section, const std::string& key,
                    int bufferSize, const char* defaultValue = "") {
    std::string value;
    win::GetPrivateProfileString(section, key, defaultValue, value, bufferSize, state.configPath);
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
void EnterDrives(SetupState& state, DeviceKind kind, const std::string& group,
                 const std::string& ids) {
    for (char c : ids) {
        int id = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0;
        if (!IsScsiId(id))
            continue;
        ++state.devices.scsiIdsInUse;
        state.devices[id].kind = kind;
        state.devices[id].groupName = group;
    }
}

void ReadStandardLine(SetupState& state, Prompter& prompter, const std::string& line) {
    char group[wordSize] = "";
    char ids[wordSize] = "";
    if (std::sscanf(line.c_str(), "standard group-%127s scsiid-%127s", group, ids) < 1)
        return;
    if (ids[0] != '\0') {
        EnterDrives(state, DeviceKind::StandardDrive, group, ids);
        return;
    }
    if (prompter.ShowMessage(win::MB_ICONQUESTION | win::MB_YESNO,
                             string_id::otherDrivesQuestion) == win::IDNO)
        return;
    const std::array<int16_t, scsiIdCount> checked = prompter.AskDriveIds(group);
    for (int id = 0; id < scsiIdCount; ++id) {
        if (checked[id] != 0) {
            state.devices[id].kind = DeviceKind::StandardDrive;
            state.devices[id].groupName = group;
            ++state.devices.scsiIdsInUse;
        }
    }
}

void ReadStackerLine(SetupState& state, const std::string& line) {
    char group[wordSize] = "";
    char ids[wordSize] = "";
    if (std::sscanf(line.c_str(), "stacker group-%127s scsiid-%127s", group, ids) < 2)
        return;
    EnterDrives(state, DeviceKind::StackerDrive, group, ids);
}

void ReadChangerDriveLine(SetupState& state, const std::string& line) {
    char sectionName[wordSize] = "";
    if (std::sscanf(line.c_str(), "autoldr5 section-%127s", sectionName) < 1)
        return;
    const std::string section = sectionName;
    const std::string group = ReadKey(state, section, state.groupKey, groupBufferSize);
    const std::string scsiId = ReadKey(state, section, state.scsiIdKey, numberBufferSize);
    const std::string changerId = ReadKey(state, section, state.changerKey, numberBufferSize);
    const std::string slots = ReadKey(state, section, state.slotsKey, slotsBufferSize);
    const std::string cleanTape =
        ReadKey(state, section, state.cleanTapeKey, cleanTapeBufferSize, "DISABLED");
    const std::string typeCode = ReadKey(state, section, state.changerTypeKey, numberBufferSize);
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

    ScsiDevice& changerEntry = state.devices[changer];
    if (changerEntry.kind == DeviceKind::None)
        ++state.devices.scsiIdsInUse;
    changerEntry.kind = DeviceKind::Changer;
    ++changerEntry.driveCount;
    changerEntry.cleaningTape = EqualsNoCase(cleanTape, "ENABLED") ? 1 : 0;
    if (index > 0) {
        SetChangerType(changerEntry, index);
    } else {
        changerEntry.typeIndex = 0;
        changerEntry.typeName.clear();
        changerEntry.magazineSize = 0;
        changerEntry.pictureIndex = 0;
        changerEntry.drivesShareChangerId = drive == changer ? 1 : 0;
    }

    ScsiDevice& driveEntry = state.devices[drive];
    if (driveEntry.kind == DeviceKind::None)
        ++state.devices.scsiIdsInUse;
    driveEntry.kind = changerEntry.drivesShareChangerId == 1 ? DeviceKind::ChangerAndDrive
                                                             : DeviceKind::ChangerDrive;
    driveEntry.groupName = group;
    driveEntry.changerScsiId = static_cast<uint8_t>(changer);
    driveEntry.beginSlot = static_cast<int16_t>(begin);
    driveEntry.endSlot = static_cast<int16_t>(end);
    driveEntry.pictureIndex = index > 0 ? changerTypes[index].pictureIndex : 0;
}

// A missing file is an empty configuration. One that is there but cannot be read (a folder, a
// pipe or device, a link out of the drive, a file far too large, or refused by the host) would
// read as an empty table too, which Config would then write over; it is told apart here.
bool IsReadableOrMissing(const std::string& path) {
    try {
        win::File file(path, win::File::modeRead | win::File::shareDenyNone);
        file.Close();
        return true;
    } catch (const win::FileError& error) {
        return error.cause == win::FileError::fileNotFound;
    }
}

} // namespace

void LoadConfiguration(SetupState& state, Prompter& prompter) {
    if (MapHomeDrive(state) != 0) {
        prompter.ShowMessage(win::MB_ICONSTOP | win::MB_OK, string_id::homePathFailed);
        return;
    }
    if (!IsReadableOrMissing(state.configPath)) {
        prompter.ShowMessage(win::MB_ICONSTOP | win::MB_OK, string_id::configUnreadable);
        ReleaseTemporaryDrive(state);
        return;
    }
    for (int n = 1; n <= 7; ++n) {
        const std::string line = ReadKey(state, state.nlmKey, LineKey(n), lineBufferSize);
        if (line.empty())
            break;
        if (StartsWithNoCase(line, "standard"))
            ReadStandardLine(state, prompter, line);
        else if (StartsWithNoCase(line, "stacker"))
            ReadStackerLine(state, line);
        else if (StartsWithNoCase(line, "autoldr5"))
            ReadChangerDriveLine(state, line);
    }
    ReleaseTemporaryDrive(state);
}
