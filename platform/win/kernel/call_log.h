// A record of the platform's start-up and shutdown calls, across the layers (resource library,
// control kit, setup toolkit), so that tests can check the order in which the program makes them.
#pragma once

#include <string>
#include <vector>

namespace win {

void RecordPlatformCall(const std::string& call);
std::vector<std::string> PlatformCalls();
void ClearPlatformCalls();

} // namespace win
