// The module copy's tests: the Config run's world on SALES, started, the working state on its
// home directory and the toolkit's source on drive A:, with the prompter the test asks through,
// and the Config run that copies the modules.
#pragma once

#include "setup/install/config_run.h"
#include "setup/install/server_choice.h"
#include "setup/install/source_directory.h"
#include "setup/model/setup_state.h"
#include "tests/setup/install/install_fixture.h"
#include "tests/support/network_fixture.h"
#include "tests/support/program_environment.h"

#include "platform/setupkit/install.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace test_support {

template <class PrompterType> class ModuleCopyFixture : public ::testing::Test {
protected:
    ModuleCopyFixture() {
        InstallWorld().Build(net);
        net.Start();
        state.LoadPathPatterns();
        state.serverName = "SALES";
        state.homePath = "SALES/SYS:\\KEELVANE";
        sourceDirectory = "A:\\";
        setupkit::SetSymbolValue("STF_SRCDIR", "A:\\");
    }
    ~ModuleCopyFixture() override {
        setupkit::ResetInstallState();
        sourceDirectory.clear();
    }

    // SALES chosen and configured, as the Config button does it; the prompter must go on at the
    // preview and answer Yes.
    RunOutcome Config() {
        ChooseServer(state, prompter, "SALES");
        return RunConfig(state, prompter);
    }

    std::optional<std::string> Sys(const std::string& path) const {
        return net.ReadFile("SALES", "SYS", path);
    }

    NetworkFixture net;
    ProgramEnvironment program;
    SetupState state;
    PrompterType prompter;
};

} // namespace test_support
