// The name the program was started by.
#include "platform/win/kernel/command_name.h"

namespace win {

namespace {

std::string commandName = "setup";

} // namespace

std::string CommandName() {
    return commandName;
}

void SetCommandName(const char* argv0) {
    if (!argv0 || !*argv0)
        return;
    const std::string path = argv0;
    commandName = path.substr(path.rfind('/') + 1);
}

} // namespace win
