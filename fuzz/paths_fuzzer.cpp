// Feeds arbitrary bytes to the DOS and network path parsers: what they accept never holds a
// NUL, and the names they hand on never climb.
#include "fuzz/fuzz_support.h"
#include "platform/netware/network_path.h"
#include "platform/win/kernel/dos_path_p.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using fuzz::Check;

bool IsPlainName(const std::string& name) {
    // The set of characters is given with its length, 3, because it holds a NUL; built from the
    // literal alone it would end before the NUL and let such names pass.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("\\/\0", 3)) == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view path(reinterpret_cast<const char*>(data), size);
    if (auto dos = win::detail::ParseDosPath(path)) {
        Check(path.find('\0') == std::string_view::npos);
        Check(dos->base != win::detail::DosPath::Base::Drive ||
              (dos->drive >= 1 && dos->drive <= 26));
        Check(dos->base != win::detail::DosPath::Base::Server ||
              (!dos->server.empty() && !dos->volume.empty()));
        // The empty first argument starts at the root, so a list of names that climbs has nothing
        // to climb from.
        if (auto names = win::detail::ApplyNames({}, dos->names)) {
            for (const std::string& name : *names)
                Check(IsPlainName(name));
        }
    }
    // This runs on paths ParseDosPath refused too, so "." and ".." are not ruled out here, just
    // empty names and separators.
    for (const std::string& name : win::detail::SplitNames(path))
        Check(!name.empty() && name.find_first_of("\\/") == std::string::npos);
    if (auto network = netware::SplitNetworkPath(path)) {
        Check(!network->volume.empty());
        // A colon is refused here as well, since it parts volume from directory.
        if (auto names = netware::SplitDirectory(network->directory)) {
            for (const std::string& name : *names)
                Check(IsPlainName(name) && name.find(':') == std::string::npos);
        }
    }
    return 0;
}
