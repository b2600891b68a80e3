// Writing the SCSI device table into mediasvc.cfg.
#include "setup/config/configuration_writer.h"

#include "setup/config/configuration_text.h"
#include "setup/model/changer_type.h"
#include "setup/model/config_keys.h"
#include "setup/model/setup_state.h"

#include "platform/win/kernel/profile.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The reader takes CSLOTS into a 10-byte buffer.
constexpr size_t slotsReadLength = 9;

bool IsChangerDrive(DeviceKind kind) {
    return kind == DeviceKind::ChangerDrive || kind == DeviceKind::ChangerAndDrive;
}

bool IsGroupDrive(DeviceKind kind) {
    return kind == DeviceKind::StandardDrive || kind == DeviceKind::StackerDrive;
}

// Whether entry j belongs to the line of entry i: a standard line gathers the standard drives of
// its group and a stacker line the stacker drives, so that no drive changes its driver; a changer
// drive line names one drive.
bool SharesLine(const ScsiDevice& line, const ScsiDevice& other) {
    return IsGroupDrive(line.kind) && other.kind == line.kind && !other.groupName.empty() &&
           other.groupName == line.groupName;
}

// Whether entry i starts a line: every changer drive does, even without a group name, so that
// the changer is written with it; a group of standard or stacker drives at its lowest SCSI id.
bool StartsLine(const ScsiDeviceTable& devices, int i) {
    const ScsiDevice& entry = devices[i];
    if (IsChangerDrive(entry.kind))
        return true;
    if (!IsGroupDrive(entry.kind) || entry.groupName.empty())
        return false;
    for (int k = 0; k < i; ++k) {
        if (SharesLine(entry, devices[k]))
            return false;
    }
    return true;
}

// The shortest decimal text that reads back, through a 16-bit conversion, as value.
std::string Int16Text(int16_t value) {
    std::string text = std::to_string(value);
    const std::string other = std::to_string(value < 0 ? value + 65536 : value - 65536);
    return other.size() < text.size() ? other : text;
}

// CSLOTS: "ALL", or the first slot and the number of slots, both 16-bit numbers as the reader
// takes them back. The reader keeps nine characters, so the shortest forms are written, and a
// negative count follows without the blank when the text would not fit otherwise ("%d %d" reads
// both): whatever the reader took from a file fits again.
std::string SlotsText(int16_t beginSlot, int16_t endSlot) {
    if (beginSlot == 1 && endSlot == -1)
        return "ALL";
    const auto count = static_cast<int16_t>(endSlot - beginSlot + 1);
    const std::string begin = Int16Text(beginSlot);
    const std::string number = Int16Text(count);
    if (begin.size() + 1 + number.size() > slotsReadLength && number[0] == '-')
        return begin + number;
    return begin + " " + number;
}

// Lists the writes in the order they are made.
class Writer {
public:
    explicit Writer(const SetupState& state) : state(state) {}

    void Write(const std::string& section, const std::string& key, const std::string& value) {
        writes.push_back({section, key, value});
    }

    void WriteLine(int n, int i);
    void WriteDriveSection(const std::string& section, int i);
    void EmptyLine(int k);

    std::vector<ProfileWrite> writes;

private:
    const SetupState& state;
};

void Writer::WriteLine(int n, int i) {
    const ScsiDevice& entry = state.devices[i];
    const char* prefix = entry.kind == DeviceKind::StandardDrive  ? "standard group-"
                         : entry.kind == DeviceKind::StackerDrive ? "stacker group-"
                                                                  : "autoldr5 section-";
    std::string ids;
    for (int j = i; j < scsiIdCount; ++j) {
        if (j == i || SharesLine(entry, state.devices[j]))
            ids += std::to_string(j);
    }
    const std::string key = LineKey(n);
    const std::string value =
        IsChangerDrive(entry.kind) ? prefix + key : prefix + entry.groupName + " scsiid-" + ids;
    Write(config_key::nlm, key, value);
    if (IsChangerDrive(entry.kind))
        WriteDriveSection(key, i);
}

void Writer::WriteDriveSection(const std::string& section, int i) {
    const ScsiDevice& entry = state.devices[i];
    const int x = entry.changerScsiId;
    const std::string slots = SlotsText(entry.beginSlot, entry.endSlot);
    std::string scsiList;
    for (int j = 0; j < scsiIdCount; ++j) {
        if (state.devices[j].changerScsiId == x)
            scsiList += std::to_string(j);
    }
    // A drive always names a changer of the table; the guard keeps a damaged table in bounds.
    const bool knownChanger = x < scsiIdCount;
    const int16_t typeIndex = knownChanger ? state.devices[x].typeIndex : 0;
    const bool cleaning = knownChanger && state.devices[x].cleaningTape != 0;
    const int16_t typeCode =
        typeIndex >= 0 && typeIndex <= modelCount ? changerTypes[typeIndex].typeCode : 0;

    // As the table holds it, neither checked nor quoted: the server reads a typed "Q" as Q.
    Write(section, config_key::group, entry.groupName);
    Write(section, config_key::scsiId, std::to_string(i));
    Write(section, config_key::changer, std::to_string(x));
    Write(section, config_key::slots, slots);
    Write(section, config_key::scsiList, scsiList);
    Write(section, config_key::cleanTape, cleaning ? "ENABLED" : "DISABLED");
    Write(section, config_key::changerType, std::to_string(typeCode));
}

void Writer::EmptyLine(int k) {
    const std::string key = LineKey(k);
    Write(config_key::nlm, key, "");
    for (const char* name :
         {config_key::group, config_key::scsiId, config_key::changer, config_key::slots,
          config_key::scsiList, config_key::cleanTape, config_key::changerType})
        Write(key, name, "");
}

} // namespace

std::vector<ProfileWrite> PlanConfiguration(const SetupState& state) {
    Writer writer(state);
    int n = 1;
    for (int i = 0; i < scsiIdCount; ++i) {
        if (StartsLine(state.devices, i)) {
            writer.WriteLine(n, i);
            ++n;
        }
    }
    for (int k = n; k <= 7; ++k)
        writer.EmptyLine(k);
    return std::move(writer.writes);
}

namespace {

// Holds the file's writes and makes the planned ones; on a failure later writes are not tried,
// and none of the held ones will reach the disk. The old text, when asked, is read once held.
bool MakeHeldWrites(SetupState& state, std::string* before = nullptr) {
    if (!win::HoldPrivateProfileWrites(state.configPath()))
        return false;
    if (before) {
        std::optional<std::string> text = win::GetHeldPrivateProfileText(state.configPath());
        if (!text) {
            win::DiscardPrivateProfileWrites();
            return false;
        }
        *before = std::move(*text);
    }
    for (const ProfileWrite& write : PlanConfiguration(state)) {
        if (!win::WritePrivateProfileString(write.section, write.key, write.value,
                                            state.configPath())) {
            win::DiscardPrivateProfileWrites();
            return false;
        }
    }
    return true;
}

} // namespace

int16_t PreviewConfiguration(SetupState& state, std::string& before, std::string& after) {
    if (!MakeHeldWrites(state, &before))
        return -1;
    // Taken rather than copied: the writes are dropped, as a preview's are, and the text is ours.
    std::optional<std::string> text = win::TakeHeldPrivateProfileText(state.configPath());
    if (!text) {
        win::DiscardPrivateProfileWrites();
        return -1;
    }
    after = std::move(*text);
    return 0;
}
