// The window system for the tests on a real screen: a private Xvfb (1024 x 768 unless the
// test program asks for another size), Qt's X11 platform, the control kit started.
#pragma once

#include "tests/support/wait_for.h"
#include "tests/support/x_display.h"

#include "platform/tbkit/tbkit.h"
#include "platform/win/user/app.h"
#include "platform/win/user/window.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>

namespace win::testing {

class ScreenEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!test_support::ScreenForTests().Running())
            return;
        EnsureWindowSystem();
        tbkit::Startup(kProgramInstance);
        tbkit::SelectOption(9);
    }
};

inline ::testing::Environment* const screenEnvironment =
    ::testing::AddGlobalTestEnvironment(new ScreenEnvironment);

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::ScreenForTests().Running())
            GTEST_SKIP() << test_support::ScreenForTests().Problem();
    }
};

// Lets the X server and Qt exchange events for a while (mapping, focus, painting).
inline void Settle(int milliseconds = 150) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

using test_support::WaitFor;

// Gives control the focus and waits until the screen says it has it.
inline bool FocusOn(HWND control) {
    SetFocus(control);
    return WaitFor([control] { return GetFocus() == control; });
}

} // namespace win::testing
