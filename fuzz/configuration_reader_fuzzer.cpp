// Feeds arbitrary bytes as mediasvc.cfg to the configuration reader, on a throw-away network:
// the reader maps the home directory, reads the file through the profile functions and scans its
// lines into the SCSI device table. Whatever the file says, the table stays within its eight
// entries, every changer drive names a changer on the bus, and the mapping is released.
#include "fuzz/fuzz_support.h"
#include "setup/config/configuration_reader.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"

#include "platform/netware/client.h"
#include "platform/win/kernel/drives.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using fuzz::Check;

// Answers Yes and ticks the ids the file's first byte names.
class TickingPrompter : public Prompter {
public:
    explicit TickingPrompter(uint8_t ticks) : ticks(ticks) {}
    void Stop(uint16_t) override {}
    void Inform(uint16_t) override {}
    void Warn(uint16_t) override {}
    bool Ask(uint16_t) override { return true; }
    // Ticks held ids too, which the dialog never does: the reader must keep them with their
    // entries all the same.
    std::array<int16_t, scsiIdCount> AskDriveIds(const std::string&,
                                                 const std::array<bool, scsiIdCount>&) override {
        std::array<int16_t, scsiIdCount> ids{};
        for (int id = 0; id < scsiIdCount; ++id)
            ids[id] = (ticks >> id) & 1;
        return ids;
    }
    bool ShowPreview(const ConfigPreview&) override { return true; }
    void ShowWaitBox() override {}
    void HideWaitBox() override {}

private:
    uint8_t ticks;
};

std::string folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzz::ScratchFolder("configuration");
    fs::create_directories(folder + "/network/SALES/SYS/KEELVANE/NLM");
    fs::create_directories(folder + "/network/SALES/SYS/PUBLIC");
    std::ofstream(folder + "/NET.CFG") << "[Workstation]\nDefaultServer=SALES\n"
                                       << "[Servers]\nSALES=network/SALES\n"
                                       << "[Drives]\nF=SALES/SYS:\\\nZ=SALES/SYS:\\PUBLIC\n";
    ::setenv("NET_CFG", (folder + "/NET.CFG").c_str(), 1);
    netware::Startup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(folder + "/network/SALES/SYS/KEELVANE/NLM/mediasvc.cfg", std::ios::binary)
        << std::string(reinterpret_cast<const char*>(data), size);
    SetupState state;
    state.config.path = "?:mediasvc.cfg";
    state.config.backupPath = "?:mediasvc.hsi";
    state.serverName = "SALES";
    state.homePath = "SALES/SYS:\\KEELVANE";
    state.devices.ResetAll();
    TickingPrompter prompter(size > 0 ? data[0] : 0);
    LoadConfiguration(state, prompter);
    state.devices.NumberGroups();
    state.devices.NumberChangers();

    Check(state.mappedDrive >= 7 && state.mappedDrive <= 26);
    Check(win::DriveAt(state.mappedDrive).kind == win::DriveKind::Free);
    int inUse = 0;
    for (int id = 0; id < scsiIdCount; ++id) {
        const ScsiDevice& device = state.devices[id];
        if (device.kind == DeviceKind::ChangerDrive || device.kind == DeviceKind::ChangerAndDrive)
            Check(device.changerScsiId < scsiIdCount);
        if (device.kind == DeviceKind::ChangerDrive) {
            const DeviceKind changer = state.devices[device.changerScsiId].kind;
            Check(changer == DeviceKind::Changer || changer == DeviceKind::ChangerAndDrive);
        }
        inUse += device.kind != DeviceKind::None ? 1 : 0;
    }
    // The count of ids in use is what the table holds.
    Check(inUse == state.devices.scsiIdsInUse);
    return 0;
}
