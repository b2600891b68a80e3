// The window system for the tests on a real screen: a private Xvfb (1024 x 768 unless the
// test program asks for another size), Qt's X11 platform, the control kit started.
#pragma once

#include "platform/tbkit/tbkit.h"
#include "platform/win/user/app.h"
#include "tests/support/x_display.h"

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

// Waits until the condition holds, at most a few seconds.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace win::testing
