// A folder mounted read-only for one command (tests/support/read-only-mount): a bind mount in a
// mount namespace of its own, where even root cannot write.
#pragma once

#include <string>

namespace test_support {

// Why such a mount cannot be made here (a chroot, whose root is no mount point; no
// namespaces); empty when it can. Tried once per test program.
std::string ReadOnlyMountUnavailable();

// A program file at wrapper that runs program with folder mounted read-only for it.
void WrapInReadOnlyMount(const std::string& wrapper, const std::string& folder,
                         const std::string& program);

} // namespace test_support
