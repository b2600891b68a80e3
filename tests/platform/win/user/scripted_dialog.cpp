// A program of the window layer for the automation tests: its application object runs the test
// dialog and reports what reached the dialog in a last message box. With SCRIPTED_FAIL_INIT set
// its start-up fails.
#include "platform/tbkit/tbkit.h"
#include "platform/win/user/app.h"
#include "platform/win/user/message_box.h"
#include "tests/platform/win/test_dialog.h"

#include <cstdlib>

namespace {

class ScriptedApp : public win::App {
public:
    bool InitInstance() override {
        if (std::getenv("SCRIPTED_FAIL_INIT"))
            return false;
        tbkit::Startup(Instance());
        tbkit::SelectOption(9);
        win::testing::TestDialog dialog;
        int result = dialog.DoModal();
        std::string events;
        for (const std::string& e : dialog.events)
            events += e + "\n";
        win::MessageBox(nullptr, events + "result " + std::to_string(result), "Events", 0x40);
        return true;
    }
    int ExitInstance() override {
        tbkit::Shutdown();
        return 0;
    }
};

ScriptedApp app;

} // namespace
