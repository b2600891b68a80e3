// Waiting on a real screen: until a condition holds, letting Qt and the X server exchange events.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

namespace test_support {

// Waits until the condition holds, at most a few seconds; false when it never did.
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

} // namespace test_support
