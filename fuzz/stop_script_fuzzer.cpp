// Feeds arbitrary bytes as a stop script to the stop-script edit, through real files on a drive
// of the drive table: the edit succeeds, and adds nothing but whole unload lines.
#include "setup/config/server_files.h"

#include "platform/win/kernel/drives.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

std::string folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/stop-script-fuzz-XXXXXX";
    folder = ::mkdtemp(pattern);
    win::SetDrive(11, {win::DriveKind::Remote, folder, "\\", "SALES", "SYS"});
    std::atexit([] { std::system(("rm -rf '" + folder + "'").c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string script(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder + "/kstop.hsi", std::ios::binary) << script;
    Check(InsertChangerUnload("k:kstop.hsi", "k:kstop.ncf") == 0);
    std::ifstream in(folder + "/kstop.ncf", std::ios::binary);
    std::string edited((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t line = std::string("UNLOAD AUTOLDR5\r\n").size();
    Check(edited.size() >= script.size() && (edited.size() - script.size()) % line == 0);
    Check((edited.size() - script.size()) / line <= script.size() / 255 + 1);
    return 0;
}
