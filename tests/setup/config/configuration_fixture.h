// The reader's tests: SALES with the backup server's home SYS:\KEELVANE and the login drives, the
// working state on it, and the prompter the reader's questions are asked through.
#pragma once

#include "setup/config/configuration_reader.h"
#include "setup/model/setup_state.h"
#include "tests/support/network_fixture.h"
#include "tests/support/program_environment.h"

#include "platform/win/automation/automation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace config_test {

inline const char* const configFile = "KEELVANE\\NLM\\mediasvc.cfg";

template <class PrompterType> class ConfigurationFixture : public ::testing::Test {
protected:
    ConfigurationFixture() {
        net.Server("SALES")
            .Volume("SYS")
            .File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE")
            .Dir("KEELVANE\\NLM")
            .Dir("PUBLIC\\DOS")
            .Dir("SYSTEM");
        net.DefaultServer("SALES")
            .Attached({"SALES"})
            .Drive('F', "SALES/SYS:\\")
            .Drive('Z', "SALES/SYS:\\PUBLIC")
            .Drive('Y', "SALES/SYS:\\PUBLIC\\DOS");
        state.LoadPathPatterns();
        state.serverName = "SALES";
        state.homePath = "SALES/SYS:\\KEELVANE";
    }

    void Start(const std::string& file) {
        net.Server("SALES").Volume("SYS").File(configFile, file);
        net.Start();
    }

    // Reads the file into an emptied table, answering the boxes (and dialogs) with script.
    std::vector<std::string> Load(const std::string& script = "") {
        win::automation::StartScript(script);
        state.devices.ResetAll();
        LoadConfiguration(state, prompter);
        return win::automation::FinishScript();
    }

    const ScsiDevice& Entry(int id) const { return state.devices[id]; }

    test_support::NetworkFixture net;
    test_support::ProgramEnvironment program;
    SetupState state;
    PrompterType prompter;
};

} // namespace config_test
