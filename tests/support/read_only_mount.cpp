// Commands run with a folder mounted read-only.
#include "tests/support/read_only_mount.h"

#include "tests/support/network_fixture.h"
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <filesystem>

namespace test_support {

// Both functions go through the same mount script: the probe runs true under it on a scratch
// folder, and the wrapper hands it a real program.
std::string ReadOnlyMountUnavailable() {
    static const std::string reason = []() -> std::string {
        TempFolder probe("read-only-probe");
        const std::string command =
            "'" READ_ONLY_MOUNT_SCRIPT "' '" + probe.Path() + "' true >/dev/null 2>&1";
        // Any non-zero status counts as unavailable, even when the script itself cannot be
        // started.
        if (std::system(command.c_str()) != 0)
            return "a read-only bind mount in a mount namespace of its own cannot be made here "
                   "(no namespaces, or a root that is no mount point, as in a chroot)";
        return "";
    }();
    return reason;
}

void WrapInReadOnlyMount(const std::string& wrapper, const std::string& folder,
                         const std::string& program) {
    // With exec no shell stays in between, so signals and the exit status pass directly; "$@"
    // keeps arguments containing spaces whole.
    WriteHostFile(wrapper, "#!/bin/sh\nexec '" READ_ONLY_MOUNT_SCRIPT "' '" + folder + "' '" +
                               program + "' \"$@\"\n");
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
}

} // namespace test_support
