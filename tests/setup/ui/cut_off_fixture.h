// The dialog's world with a Config cut off half-way on SALES (half_way_config.h): the install
// world, started, the installation disk A:\ as the source; with ENG as well, ENG comes first in
// the Servers list and SALES is chosen later.
#pragma once

#include "setup/install/source_directory.h"
#include "tests/setup/install/half_way_config.h"
#include "tests/support/program_environment.h"

#include "platform/setupkit/install.h"

#include <gtest/gtest.h>

#include <optional>

namespace test_support {

class CutOffRunTest : public ::testing::Test {
protected:
    ~CutOffRunTest() override {
        setupkit::ResetInstallState();
        sourceDirectory.clear();
    }

    void CutOff(bool withEng = false) {
        InstallWorld().Build(net);
        if (withEng) {
            net.Server("ENG")
                .Volume("SYS")
                .File("PUBLIC\\KEELVANE.HOM", "SYS:\\KEELVANE")
                .File(configFile, "[NLM]\r\nNLM1=\r\n");
            net.DefaultServer("SALES").Attached({"SALES", "ENG"});
        }
        net.Start();
        sourceDirectory = "A:\\";
        run.emplace(net);
    }
    std::optional<std::string> Sys(const std::string& path) const {
        return net.ReadFile("SALES", "SYS", path);
    }
    // The run's record is gone and the server loads what the Config left.
    void ExpectFinished() const {
        EXPECT_FALSE(Sys(HalfWayConfig::recordFile));
        for (const char* path : {configFile, HalfWayConfig::moduleFile, stopScriptFile})
            EXPECT_EQ(HalfWayConfig::At(run->after, run->Host(path)), Sys(path)) << path;
    }

    NetworkFixture net;
    ProgramEnvironment program;
    std::optional<HalfWayConfig> run;
};

} // namespace test_support
