// Becoming a program installed beside this one.
#include "platform/win/kernel/sibling_program.h"

#include "platform/win/kernel/command_name.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace win {

namespace {

// The folder of this program.
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (size <= 0)
        return ".";
    const std::string self(path, static_cast<size_t>(size));
    return self.substr(0, self.rfind('/'));
}

} // namespace

int BecomeSiblingProgram(const char* name, char** argv) {
    const std::string program = ProgramFolder() + "/" + name;
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "%s: %s cannot be started: %s\n", CommandName().c_str(), program.c_str(),
                 std::strerror(errno));
    return 1;
}

} // namespace win
