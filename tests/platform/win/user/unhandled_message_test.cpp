// Messages that neither a window's object nor its class handles are reported on standard error
// in builds with assertions. This test links its own copy of the report built that way.
#include "platform/win/user/app.h"
#include "platform/win/user/dialog.h"
#include "tests/platform/win/sample_templates.h"

#include <gtest/gtest.h>

#include <string>

namespace win {
namespace {

DialogTemplate ProbeTemplate() {
    return testing::MakeTemplate(0x80C800C0, 10, 10, 120, 60, "Probe",
                                 {{"STATIC", 201, "Text", 4, 4, 60, 8, 0x50000000},
                                  {"LISTBOX", 202, "", 4, 16, 60, 30, 0x50A10001}},
                                 "System", 10);
}

class UnhandledMessage : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureWindowSystem();
        ASSERT_TRUE(dialog.Create());
    }
    // What sending message to window prints on standard error.
    std::string Printed(HWND window, UINT message) {
        ::testing::internal::CaptureStderr();
        SendMessage(window, message);
        return ::testing::internal::GetCapturedStderr();
    }

    Dialog dialog{ProbeTemplate(), 600};
};

TEST_F(UnhandledMessage, AMessageNoOneKnowsPrintsOneLine) {
    EXPECT_EQ(Printed(dialog.GetSafeHwnd(), WM_USER + 11),
              "window layer: message 0x040B to a #32770 window (id 0) is not handled\n");
    EXPECT_EQ(Printed(GetDlgItem(dialog.GetSafeHwnd(), 201), LB_GETCOUNT),
              "window layer: message 0x040C to a STATIC window (id 201) is not handled\n");
}

TEST_F(UnhandledMessage, HandledMessagesAndTheSystemsNotificationsPrintNothing) {
    HWND list = GetDlgItem(dialog.GetSafeHwnd(), 202);
    EXPECT_EQ(Printed(list, LB_GETCOUNT), "");                      // the list's class knows it
    EXPECT_EQ(Printed(dialog.GetSafeHwnd(), WM_GETTEXTLENGTH), ""); // every window knows it
    EXPECT_EQ(Printed(dialog.GetSafeHwnd(), WM_SETFOCUS), "");      // the default does nothing
    EXPECT_EQ(Printed(dialog.GetSafeHwnd(), WM_COMMAND), "");       // no line in its table
}

} // namespace
} // namespace win
