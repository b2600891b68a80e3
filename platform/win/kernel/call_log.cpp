// The record of platform calls.
#include "platform/win/kernel/call_log.h"

namespace win {
namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

} // namespace

void RecordPlatformCall(const std::string& call) {
    Calls().push_back(call);
}

std::vector<std::string> PlatformCalls() {
    return Calls();
}

void ClearPlatformCalls() {
    Calls().clear();
}

} // namespace win
