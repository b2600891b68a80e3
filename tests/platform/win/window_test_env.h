// The window system for the window tests: Qt on the offscreen platform, the control kit
// started, the default dialog colours.
#pragma once

#include "platform/tbkit/tbkit.h"
#include "platform/win/automation/automation.h"
#include "platform/win/user/app.h"
#include "platform/win/user/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace win::testing {

class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        EnsureWindowSystem();
        tbkit::Startup(kProgramInstance);
        tbkit::SelectOption(9);
    }
};

inline ::testing::Environment* const windowEnvironment =
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

struct ScriptRun {
    int result = 0;
    std::vector<std::string> transcript;
    std::optional<std::string> error;
};

// Runs a dialog modally under a script and returns its result, transcript and error.
inline ScriptRun RunScript(Dialog& dialog, const std::string& script) {
    automation::StartScript(script);
    ScriptRun run;
    run.result = dialog.DoModal();
    run.transcript = automation::FinishScript();
    run.error = automation::Error();
    return run;
}

} // namespace win::testing
