// A second workstation for tests: commands run through tests/support/other-machine, in pid,
// host-name and mount namespaces of their own, with a host name and a machine id of their own.
// It needs root and a kernel that allows the namespaces; Unavailable() says why not.
#pragma once

#include "tests/support/temp_folder.h"

#include <string>
#include <vector>

namespace test_support {

class OtherMachine {
public:
    explicit OtherMachine(const std::string& hostName);

    // Why commands cannot run on another machine here ("needs root", what unshare said); empty
    // when they can. Tried once per test program.
    static std::string Unavailable();

    // The words that run command there.
    std::vector<std::string> Command(const std::vector<std::string>& command) const;
    // A program file that runs program there with its arguments, for runners that take a path.
    std::string Wrap(const std::string& program) const;

    const std::string host;

private:
    TempFolder folder{"other-machine"};
    std::string machineIdFile;
};

} // namespace test_support
