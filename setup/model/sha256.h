// The SHA-256 digest of a text, as sha256sum prints it: 64 lower-case hex digits. Standard
// library only. The unattended run's report names a file it does not show whole (a driver
// module) by this digest.
#pragma once

#include <string>
#include <string_view>

std::string Sha256Hex(std::string_view data);
