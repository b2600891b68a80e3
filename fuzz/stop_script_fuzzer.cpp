// Feeds arbitrary bytes as a stop script to the stop-script edit, read from a real file on a drive
// of the drive table: the edit succeeds, reads the script byte for byte, and either leaves it as
// it is or adds one changer unload line and a line break and changes nothing else, as it says.
#include "fuzz/fuzz_support.h"
#include "setup/config/stop_script.h"

#include "platform/win/kernel/drives.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using fuzz::Check;

std::string folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzz::ScratchFolder("stop-script");
    win::SetDrive(11, {win::DriveKind::Remote, folder, "\\", "SALES", "SYS"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string script(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder + "/kstop.ncf", std::ios::binary) << script;
    std::string before, edited;
    StopScriptEdit edit = StopScriptEdit::AddsUnload;
    Check(PreviewChangerUnload("k:kstop.ncf", before, edited, edit) == 0);
    Check(before == script);
    Check((edit == StopScriptEdit::AddsUnload) == (edited.size() != script.size()));
    if (edited.size() == script.size()) {
        Check(edited == script);
    } else {
        size_t at = 0;
        while (at < script.size() && edited[at] == script[at])
            ++at;
        // The first difference is where the new line goes in; without it, the script is back.
        while (at > 0 && script[at - 1] != '\n' && script[at - 1] != '\r')
            --at;
        const std::string unload = "UNLOAD AUTOLDR5";
        Check(edited.compare(at, unload.size(), unload) == 0);
        const size_t added = edited.size() - script.size();
        Check(added == unload.size() + 1 || added == unload.size() + 2);
        Check(edited.substr(0, at) + edited.substr(at + added) == script);
    }
    return 0;
}
