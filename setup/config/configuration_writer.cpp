// Writing the SCSI device table into mediasvc.cfg.
#include "setup/config/configuration.h"

#include "setup/config/configuration_text.h"
#include "setup/model/changer_type.h"
#include "setup/ui/changer_setup_dialog.h"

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
    explicit Writer(ChangerSetupDialog& dialog) : dialog(dialog) {}

    // False once any write has failed; later writes are not tried.
    bool Write(const std::string& section, const std::string& key, const std::string& value) {
        ok = ok && win::WritePrivateProfileString(section, key, value, dialog.configPath);
        return ok;
    }

    void WriteLine(int n, int i);
    void WriteDriveSection(const std::string& section, int i);
    void EmptyLine(int k);

    bool ok = true;

private:
    ChangerSetupDialog& dialog;
};

void Writer::WriteLine(int n, int i) {
    const ScsiDevice& entry = dialog.devices[i];
    const char* prefix = entry.kind == DeviceKind::StandardDrive  ? "standard group-"
                         : entry.kind == DeviceKind::StackerDrive ? "stacker group-"
                                                                  : "autoldr5 section-";
    std::string ids;
    for (int j = i; j < scsiIdCount; ++j) {
        if (CarriesGroup(dialog.devices[j]) && dialog.devices[j].groupName == entry.groupName)
            ids += std::to_string(j);
    }
    const std::string key = LineKey(n);
    const std::string value =
        IsChangerDrive(entry.kind) ? prefix + key : prefix + entry.groupName + " scsiid-" + ids;
    Write(dialog.nlmKey, key, value);
    if (IsChangerDrive(entry.kind))
        WriteDriveSection(key, i);
}

void Writer::WriteDriveSection(const std::string& section, int i) {
    const ScsiDevice& entry = dialog.devices[i];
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
        if (dialog.devices[j].changerScsiId == x)
            scsiList += std::to_string(j);
    }
    // A drive always names a changer of the table; the guard keeps a damaged table in bounds.
    const bool knownChanger = x < scsiIdCount;
    const int16_t typeIndex = knownChanger ? dialog.devices[x].typeIndex : 0;
    const bool cleaning = knownChanger && dialog.devices[x].cleaningTape != 0;
    const int16_t typeCode =
        typeIndex >= 0 && typeIndex <= modelCount ? changerTypes[typeIndex].typeCode : 0;

    Write(section, dialog.groupKey, entry.groupName);
    Write(section, dialog.scsiIdKey, std::to_string(i));
    Write(section, dialog.changerKey, std::to_string(x));
    Write(section, dialog.slotsKey, slots);
    Write(section, dialog.scsiListKey, scsiList);
    Write(section, dialog.cleanTapeKey, cleaning ? "ENABLED" : "DISABLED");
    Write(section, dialog.changerTypeKey, std::to_string(typeCode));
}

void Writer::EmptyLine(int k) {
    const std::string key = LineKey(k);
    Write(dialog.nlmKey, key, "");
    for (const std::string* name :
         {&dialog.groupKey, &dialog.scsiIdKey, &dialog.changerKey, &dialog.slotsKey,
          &dialog.scsiListKey, &dialog.cleanTapeKey, &dialog.changerTypeKey})
        Write(key, *name, "");
}

} // namespace

int16_t WriteConfiguration(ChangerSetupDialog& dialog) {
    Writer writer(dialog);
    int n = 1;
    for (int i = 0; i < scsiIdCount && writer.ok; ++i) {
        const ScsiDevice& entry = dialog.devices[i];
        if (CarriesGroup(entry) &&
            dialog.devices.GroupNameUsedBelow(static_cast<int16_t>(i), entry.groupName) == 0) {
            writer.WriteLine(n, i);
            ++n;
        }
    }
    for (int k = n; k <= 7 && writer.ok; ++k)
        writer.EmptyLine(k);
    return writer.ok ? 0 : -1;
}
