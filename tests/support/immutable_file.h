// The immutable flag of a host file: a rename over it, or its removal, fails as on a file the
// server will not let go of. Setting it needs root.
#pragma once

#include <string>

namespace test_support {

// Sets or clears the flag; false when it cannot (not root, a file system without it).
bool SetImmutable(const std::string& path, bool on);

} // namespace test_support
