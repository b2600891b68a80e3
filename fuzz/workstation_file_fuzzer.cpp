// Feeds arbitrary bytes to the workstation file parser and checks what it promises of a file it
// accepts: every name it hands on refers to a [Servers] line, and errors name a line of the text.
#include "fuzz/fuzz_support.h"
#include "platform/netware/network_path.h"
#include "platform/netware/workstation_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using fuzz::Check;

bool Listed(const netware::WorkstationFile& file, const std::string& name) {
    return std::any_of(file.servers.begin(), file.servers.end(),
                       [&](const netware::ServerLine& server) { return server.name == name; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    netware::WorkstationFileError error;
    auto file = netware::ParseWorkstationFile(text, error);
    if (!file) {
        Check(error.line >= 1 && static_cast<size_t>(error.line) <= size + 1);
        Check(!error.message.empty());
        return 0;
    }
    Check(file->defaultServer.empty() || Listed(*file, file->defaultServer));
    for (const std::string& name : file->attached)
        Check(Listed(*file, name));
    for (const netware::ServerLine& server : file->servers)
        Check(netware::IsValidServerName(server.name) && !server.folder.empty());
    for (const netware::DriveLine& drive : file->drives) {
        Check(drive.drive >= 1 && drive.drive <= 26);
        if (drive.kind == netware::DriveLineKind::Remote) {
            Check(Listed(*file, drive.server));
            Check(std::find(file->attached.begin(), file->attached.end(), drive.server) !=
                  file->attached.end());
            Check(netware::SplitDirectory(drive.directory).has_value());
        } else {
            Check(!drive.folder.empty());
        }
    }
    Check(file->currentDrive >= 0 && file->currentDrive <= 26);
    return 0;
}
