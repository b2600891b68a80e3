// Writing the SCSI device table into mediasvc.cfg.
#include "setup/config/configuration.h"

#include "setup/config/configuration_text.h"
#include "setup/model/changer_type.h"
#include "setup/model/setup_state.h"

#include "platform/win/kernel/profile.h"

#include <cstdio>
#include <string>

namespace {

bool CarriesGroup(const ScsiDevice& entry) {
    return entry.kind != DeviceKind::None && entry.kind != DeviceKind::Changer &&
           !entry.groupName.empty();
}

bool IsChangerDrive(DeviceKind kind) {
    return kind == DeviceKind::ChangerDrive || kind == DeviceKind::ChangerAndDrive;
}

class Writer {
public:
    explicit Writer(SetupState& state) : state(state) {}

    // False once any write has failed; later writes are not tried.
    bool Write(const std::string& section, const std::string& key, const std::string& value) {
        ok = ok && win::WritePrivateProfileString(section, key, value, state.configPath);
        return ok;
    }

    void WriteLine(int n, int i);
    void WriteDriveSection(const std::string& section, int i);
    void EmptyLine(int k);

    bool ok = true;

private:
    SetupState& state;
};

void Writer::WriteLine(int n, int i) {
    const ScsiDevice& entry = state.devices[i];
    const char* prefix = entry.kind == DeviceKind::StandardDrive  ? "standard group-"
                         : entry.kind == DeviceKind::StackerDrive ? "stacker group-"
                                                                  : "autoldr5 section-";
    std::string ids;
    for (int j = i; j < scsiIdCount; ++j) {
        if (CarriesGroup(state.devices[j]) && state.devices[j].groupName == entry.groupName)
            ids += std::to_string(j);
    }
    const std::string key = LineKey(n);
    const std::string value =
        IsChangerDrive(entry.kind) ? prefix + key : prefix + entry.groupName + " scsiid-" + ids;
    Write(state.nlmKey, key, value);
    if (IsChangerDrive(entry.kind))
        WriteDriveSection(key, i);
}

void Writer::WriteDriveSection(const std::string& section, int i) {
    const ScsiDevice& entry = state.devices[i];
    const int x = entry.changerScsiId;
    std::string slots = "ALL";
    if (entry.beginSlot != 1 || entry.endSlot != -1) {
        char text[32];
        std::snprintf(text, sizeof text, "%d %d", entry.beginSlot,
                      entry.endSlot - entry.beginSlot + 1);
        slots = text;
    }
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

    Write(section, state.groupKey, entry.groupName);
    Write(section, state.scsiIdKey, std::to_string(i));
    Write(section, state.changerKey, std::to_string(x));
    Write(section, state.slotsKey, slots);
    Write(section, state.scsiListKey, scsiList);
    Write(section, state.cleanTapeKey, cleaning ? "ENABLED" : "DISABLED");
    Write(section, state.changerTypeKey, std::to_string(typeCode));
}

void Writer::EmptyLine(int k) {
    const std::string key = LineKey(k);
    Write(state.nlmKey, key, "");
    for (const std::string* name :
         {&state.groupKey, &state.scsiIdKey, &state.changerKey, &state.slotsKey, &state.scsiListKey,
          &state.cleanTapeKey, &state.changerTypeKey})
        Write(key, *name, "");
}

} // namespace

int16_t WriteConfiguration(SetupState& state) {
    Writer writer(state);
    int n = 1;
    for (int i = 0; i < scsiIdCount && writer.ok; ++i) {
        const ScsiDevice& entry = state.devices[i];
        if (CarriesGroup(entry) &&
            state.devices.GroupNameUsedBelow(static_cast<int16_t>(i), entry.groupName) == 0) {
            writer.WriteLine(n, i);
            ++n;
        }
    }
    for (int k = n; k <= 7 && writer.ok; ++k)
        writer.EmptyLine(k);
    return writer.ok ? 0 : -1;
}
