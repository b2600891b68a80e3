// The world of the dialog tests: servers SALES (a standard group at 0 and 1, a changer at 3
// with drives at 4 and 5), ENG (nothing configured) and ACCT (no backup server), the
// workstation logged in to all three.
#pragma once

#include "tests/support/network_fixture.h"
#include "tests/support/program_environment.h"
#include "tests/support/sample_configuration.h"

#include <gtest/gtest.h>

#include <string>

namespace test_support {

// SALES's configuration (the one shared text, by its role here).
inline const char* const salesConfiguration = groupAndChangerConfiguration;

class DialogTest : public ::testing::Test {
protected:
    DialogTest() {
        Server("SALES", "SYS:\\KEELVANE", groupAndChangerConfiguration);
        Server("ENG", "SYS:\\KEELVANE", "[NLM]\r\nNLM1=\r\n");
        net.Server("ACCT").Volume("SYS").Dir("PUBLIC");
        net.DefaultServer("SALES")
            .Attached({"SALES", "ENG", "ACCT"})
            .Drive('F', "SALES/SYS:\\")
            .Drive('Z', "SALES/SYS:\\PUBLIC")
            .Drive('Y', "SALES/SYS:\\PUBLIC\\DOS");
    }

    void Server(const std::string& name, const std::string& home, const std::string& config) {
        net.Server(name)
            .Volume("SYS")
            .File("PUBLIC\\KEELVANE.HOM", home)
            .File("KEELVANE\\NLM\\mediasvc.cfg", config)
            .Dir("PUBLIC\\DOS")
            .Dir("SYSTEM");
    }

    NetworkFixture net;
    ProgramEnvironment program;
};

} // namespace test_support
