// Feeds arbitrary bytes as a response file to its reader: either the file is refused with its
// name, a line and a reason, or what was read stays within what the editor could describe.
#include "fuzz/fuzz_support.h"
#include "setup/batch/response_reader.h"
#include "setup/model/changer_type.h"
#include "setup/model/editor_rules.h"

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

std::string folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzz::ScratchFolder("response");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(folder + "/JOB.INI", std::ios::binary)
        << std::string(reinterpret_cast<const char*>(data), size);
    // C: is the host's root at start-up.
    const std::string path = "C:" + folder + "/JOB.INI";
    ResponseFile file;
    std::string error;
    if (!ReadResponseFile(path, file, error)) {
        Check(error.rfind(path + ":", 0) == 0);
        return 0;
    }
    Check(file.allServers || !file.servers.empty());
    Check(file.changers.size() < scsiIdCount);
    for (const ChangerSpec& changer : file.changers) {
        Check(changer.typeIndex >= 0 && changer.typeIndex <= modelCount);
        const ChangerType& type = changerTypes[changer.typeIndex];
        Check(!changer.scsiId || *changer.scsiId < scsiIdCount);
        if (changer.driveCount)
            Check(*changer.driveCount >= type.minDrives && *changer.driveCount <= type.maxDrives);
        for (const ChangerSpec::Drive& drive : changer.drives) {
            Check(!drive.scsiId || *drive.scsiId < scsiIdCount);
            Check(IsTypableGroupName(drive.groupName));
            if (drive.slots)
                Check(drive.slots->beginSlot >= 1 && drive.slots->endSlot <= type.slotCount);
        }
    }
    for (const auto& [group, ids] : file.groupDrives)
        for (char c : ids)
            Check(c >= '0' && c < '0' + scsiIdCount);
    return 0;
}
