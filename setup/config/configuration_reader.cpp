// Reading mediasvc.cfg into the SCSI device table.
#include "setup/config/configuration_reader.h"

#include "setup/config/configuration_text.h"

#include "setup/model/changer_entry.h"
#include "setup/model/changer_type.h"
#include "setup/model/config_keys.h"
#include "setup/model/prompter.h"
#include "setup/model/string_ids.h"
#include "setup/server/server_drive.h"

#include "platform/win/kernel/file.h"
#include "platform/win/kernel/no_case.h"
#include "platform/win/kernel/profile.h"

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
    win::GetPrivateProfileString(section, key, defaultValue, value, bufferSize, state.configPath());
    return value;
}

// The standard text-to-number conversion: blanks skipped, a sign, digits; none give 0.
long Number(const std::string& text) {
    return std::strtol(text.c_str(), nullptr, 10);
}

bool IsScsiId(long id) {
    return id >= 0 && id < scsiIdCount;
}

// Reads the lines of one file into the table. An id that an entry already holds stays with that
// entry: a later claim on it is passed over and noted, so that the administrator can be told.
class Reader {
public:
    Reader(SetupState& state, Prompter& prompter) : state(state), prompter(prompter) {}

    void ReadStandardLine(const std::string& line);
    void ReadStackerLine(const std::string& line);
    void ReadChangerDriveLine(const std::string& line);

    bool idClaimedTwice = false;

private:
    void EnterDrive(DeviceKind kind, const std::string& group, int id);
    void EnterDrives(DeviceKind kind, const std::string& group, const std::string& ids);

    SetupState& state;
    Prompter& prompter;
};

// A free id becomes a drive of the group; the same drive named again changes nothing; an id held
// by another entry keeps that entry.
void Reader::EnterDrive(DeviceKind kind, const std::string& group, int id) {
    ScsiDevice& entry = state.devices[id];
    if (entry.kind == DeviceKind::None) {
        entry.kind = kind;
        entry.groupName = group;
        ++state.devices.scsiIdsInUse;
    } else if (entry.kind != kind || entry.groupName != group) {
        idClaimedTwice = true;
    }
}

// One drive per character of the id text, in order; a non-digit counts as id 0. The digits 8
// and 9 name no entry of the table and are passed over.
void Reader::EnterDrives(DeviceKind kind, const std::string& group, const std::string& ids) {
    for (char c : ids) {
        int id = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0;
        if (IsScsiId(id))
            EnterDrive(kind, group, id);
    }
}

void Reader::ReadStandardLine(const std::string& line) {
    char group[wordSize] = "";
    char ids[wordSize] = "";
    if (std::sscanf(line.c_str(), "standard group-%127s scsiid-%127s", group, ids) < 1)
        return;
    if (ids[0] != '\0') {
        EnterDrives(DeviceKind::StandardDrive, group, ids);
        return;
    }
    if (!prompter.Ask(string_id::otherDrivesQuestion))
        return;
    std::array<bool, scsiIdCount> held{};
    for (int id = 0; id < scsiIdCount; ++id)
        held[id] = state.devices[id].kind != DeviceKind::None;
    const std::array<int16_t, scsiIdCount> checked = prompter.AskDriveIds(group, held);
    for (int id = 0; id < scsiIdCount; ++id) {
        if (checked[id] != 0)
            EnterDrive(DeviceKind::StandardDrive, group, id);
    }
}

void Reader::ReadStackerLine(const std::string& line) {
    char group[wordSize] = "";
    char ids[wordSize] = "";
    if (std::sscanf(line.c_str(), "stacker group-%127s scsiid-%127s", group, ids) < 2)
        return;
    EnterDrives(DeviceKind::StackerDrive, group, ids);
}

void Reader::ReadChangerDriveLine(const std::string& line) {
    char sectionName[wordSize] = "";
    if (std::sscanf(line.c_str(), "autoldr5 section-%127s", sectionName) < 1)
        return;
    const std::string section = sectionName;
    const std::string group = ReadKey(state, section, config_key::group, groupBufferSize);
    const std::string scsiId = ReadKey(state, section, config_key::scsiId, numberBufferSize);
    const std::string changerId = ReadKey(state, section, config_key::changer, numberBufferSize);
    const std::string slots = ReadKey(state, section, config_key::slots, slotsBufferSize);
    const std::string cleanTape =
        ReadKey(state, section, config_key::cleanTape, cleanTapeBufferSize, "DISABLED");
    const std::string typeCode = ReadKey(state, section, config_key::changerType, numberBufferSize);
    const long drive = Number(scsiId);
    const long changer = Number(changerId);
    // The type code is a 16-bit number: a larger one wraps, as the 16-bit conversion does.
    const auto code = static_cast<int16_t>(Number(typeCode));
    // A section whose drive or changer is no SCSI id names no entry: passed over whole.
    if (!IsScsiId(drive) || !IsScsiId(changer))
        return;

    // The changer's id may hold this changer already; the drive's id must be free, or hold the
    // changer alone when the drive answers at the changer's id. Otherwise another entry holds
    // the id and keeps it: the section is passed over whole.
    ScsiDevice& changerEntry = state.devices[changer];
    ScsiDevice& driveEntry = state.devices[drive];
    const bool changerFree = changerEntry.kind == DeviceKind::None ||
                             changerEntry.kind == DeviceKind::Changer ||
                             changerEntry.kind == DeviceKind::ChangerAndDrive;
    const bool driveFree = drive == changer ? changerEntry.kind == DeviceKind::None ||
                                                  changerEntry.kind == DeviceKind::Changer
                                            : driveEntry.kind == DeviceKind::None;
    if (!changerFree || !driveFree) {
        idClaimedTwice = true;
        return;
    }

    int begin = 0;
    int count = 0;
    int end = -1;
    if (win::EqualNoCase(slots, "ALL")) {
        begin = 1;
    } else {
        std::sscanf(slots.c_str(), "%d %d", &begin, &count);
        end = begin + count - 1;
    }
    const int16_t index = IndexForTypeCode(code);

    if (changerEntry.kind == DeviceKind::None) {
        ++state.devices.scsiIdsInUse;
        changerEntry.kind = DeviceKind::Changer;
    }
    ++changerEntry.driveCount;
    changerEntry.cleaningTape = win::EqualNoCase(cleanTape, "ENABLED") ? 1 : 0;
    // Row 0 is the empty model: no name, no slots, no magazines, no picture.
    SetChangerType(changerEntry, index);

    if (driveEntry.kind == DeviceKind::None)
        ++state.devices.scsiIdsInUse;
    // A drive at its changer's id makes one entry that carries both, whatever the model says,
    // so that the changer is not lost to its drive.
    driveEntry.kind = drive == changer ? DeviceKind::ChangerAndDrive : DeviceKind::ChangerDrive;
    driveEntry.groupName = group;
    driveEntry.changerScsiId = static_cast<uint8_t>(changer);
    driveEntry.beginSlot = static_cast<int16_t>(begin);
    driveEntry.endSlot = static_cast<int16_t>(end);
    // Without a model, a changer's drives share its id when one of them answers there.
    if (index == 0)
        changerEntry.drivesShareChangerId =
            changerEntry.kind == DeviceKind::ChangerAndDrive ? 1 : 0;
    // The last section read decides the changer's model; all its drives show its picture.
    for (ScsiDevice& entry : state.devices.entries) {
        if (entry.changerScsiId == changer)
            entry.pictureIndex = changerEntry.pictureIndex;
    }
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

namespace {

// Reads the lines on the mapped home drive; 0, or the message that refuses the file.
uint16_t ReadLines(SetupState& state, Prompter& prompter, bool& idClaimedTwice) {
    const ServerDrive home(state, ServerDrive::Folder::Home);
    if (!home.Mapped())
        return string_id::homePathFailed;
    if (!IsReadableOrMissing(state.configPath()))
        return string_id::configUnreadable;
    Reader reader(state, prompter);
    for (int n = 1; n <= 7; ++n) {
        const std::string line = ReadKey(state, config_key::nlm, LineKey(n), lineBufferSize);
        if (line.empty())
            break;
        if (win::StartsWithNoCase(line, "standard"))
            reader.ReadStandardLine(line);
        else if (win::StartsWithNoCase(line, "stacker"))
            reader.ReadStackerLine(line);
        else if (win::StartsWithNoCase(line, "autoldr5"))
            reader.ReadChangerDriveLine(line);
    }
    idClaimedTwice = reader.idClaimedTwice;
    return 0;
}

} // namespace

void LoadConfiguration(SetupState& state, Prompter& prompter) {
    bool idClaimedTwice = false;
    // The messages come once the drive is released, as the reader's questions come while it is
    // mapped.
    if (const uint16_t refusal = ReadLines(state, prompter, idClaimedTwice)) {
        prompter.Stop(refusal);
        return;
    }
    if (idClaimedTwice)
        prompter.Inform(string_id::idClaimedTwice);
}
