// What the system says of the moment and the machine, for records that say when and where.
#pragma once

#include <string>

namespace win {

// The time now, in UTC: "2026-12-25 16:40:05 UTC".
std::string GetUtcTimeText();

// The workstation's name on the network (the host's name), or "unknown" when it has none.
std::string GetComputerName();

} // namespace win
