// Starts the NetWare client on arbitrary bytes as the workstation file, beside a small network
// of real folders, and uses what it set up: the connections, the bindery, every drive letter
// and server-qualified paths. Whatever the file says, no path climbs above its drive's or its
// volume's root, and a link out of a server's folder is no volume.
#include "fuzz/fuzz_support.h"
#include "platform/netware/client.h"
#include "platform/win/kernel/drives.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using fuzz::Check;

std::string folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzz::ScratchFolder("workstation");
    for (const char* path : {"network/SALES/SYS/PUBLIC", "network/SALES/SYS/KEELVANE/NLM",
                             "network/ENG/VOL1/KEELVANE", "disk"})
        fs::create_directories(folder + "/" + path);
    fs::create_symlink("/", folder + "/network/SALES/OUT");
    fs::create_symlink("/", folder + "/network/ENG/VOL1/UP");
    ::setenv("NET_CFG", (folder + "/NET.CFG").c_str(), 1);
    std::cerr.rdbuf(nullptr); // the client's complaints, one per rejected file
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(folder + "/NET.CFG", std::ios::binary)
        << std::string(reinterpret_cast<const char*>(data), size);
    netware::Startup();
    uint16_t connection = 0;
    if (netware::GetDefaultConnectionID(&connection) == netware::SUCCESSFUL) {
        uint32_t id = 0xFFFFFFFF;
        char name[netware::kObjectNameSize];
        while (netware::ScanBinderyObject(connection, "*", netware::OT_FILE_SERVER, &id, name,
                                          nullptr, nullptr, nullptr,
                                          nullptr) == netware::SUCCESSFUL) {
            win::ResolvePath(std::string(name) + "/SYS:\\PUBLIC");
            for (const char* path : {"/SYS:\\..\\etc", "/OUT:\\etc", "/VOL1:\\UP\\etc"})
                Check(!win::ResolvePath(std::string(name) + path));
        }
    }
    for (int drive = 1; drive <= 26; ++drive) {
        char path[netware::kPathSize];
        netware::GetDriveStatus(static_cast<uint16_t>(drive), 0, nullptr, nullptr, path);
        if (win::DriveAt(drive).kind != win::DriveKind::Free) {
            std::string letter(1, static_cast<char>('A' + drive - 1));
            win::ResolvePath(letter + ":mediasvc.cfg");
            Check(!win::ResolvePath(letter + ":\\..\\etc"));
        }
    }
    netware::Shutdown();
    return 0;
}
