// A Config run on SALES of the install world, cut off half-way as a crash leaves it: the run made
// for real with its file calls recorded, then the module folder and SYSTEM put in the state after
// the first call with which the run's record is there, the changer module new and the
// configuration not yet.
#pragma once

#include "setup/install/config_recovery.h"
#include "setup/install/config_run.h"
#include "setup/install/server_choice.h"
#include "setup/model/setup_state.h"
#include "tests/setup/install/install_fixture.h"
#include "tests/setup/install/recording_prompter.h"
#include "tests/support/crash_states.h"

#include "platform/setupkit/install.h"
#include "platform/win/kernel/file_calls.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace test_support {

struct HalfWayConfig {
    using Files = std::map<std::string, std::string>;
    static constexpr const char* recordFile = "KEELVANE\\NLM\\mediasvc.trn";
    static constexpr const char* moduleFile = "KEELVANE\\NLM\\AUTOLDR5.NLM";

    // net holds the install world, started, with A:\ as the source; the run gives the changer
    // drive at SCSI id 4 the new group name CHGX.
    explicit HalfWayConfig(const NetworkFixture& net) : net(net) {
        crashes.emplace(std::vector<std::string>{Host(nlmFolder), Host("SYSTEM")});
        before = crashes->Now();
        SetupState state = Chosen();
        state.devices.entries[4].groupName = "CHGX";
        RecordingPrompter prompter;
        win::StartRecordingFileCalls();
        EXPECT_EQ(RunOutcome::Done, RunConfig(state, prompter));
        const std::vector<win::FileCall> calls = win::StopRecordingFileCalls();
        after = crashes->Now();
        for (const CrashState& crash : crashes->Build(calls)) {
            if (crash.files.count(Host(recordFile)) &&
                At(crash.files, Host(moduleFile)) == At(after, Host(moduleFile)) &&
                At(crash.files, Host(configFile)) == At(before, Host(configFile))) {
                crashes->Apply(crash);
                halfWay = crash.files;
                break;
            }
        }
        EXPECT_FALSE(halfWay.empty());
    }

    // SALES chosen without putting anything right.
    static SetupState Chosen() {
        setupkit::SetSymbolValue("STF_SRCDIR", "A:\\");
        SetupState state;
        state.LoadPathPatterns();
        RecordingPrompter prompter;
        ChooseServer(state, prompter, "SALES", RecoveryRule::Report);
        return state;
    }
    std::string Host(const std::string& path) const { return net.HostPath("SALES", "SYS", path); }
    static std::optional<std::string> At(const Files& files, const std::string& path) {
        auto found = files.find(path);
        return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
    }

    const NetworkFixture& net;
    std::optional<CrashStates> crashes;
    Files before, after, halfWay;
};

} // namespace test_support
