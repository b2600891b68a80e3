// A private X server (Xvfb) for tests where focus, painting or placement on a real screen
// matter: started on a free display of the given size, stopped with the object.
#pragma once

#include <string>

namespace test_support {

class XDisplay {
public:
    XDisplay(int width, int height);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool Running() const { return pid > 0; }
    // ":N", or empty when Xvfb could not start.
    const std::string& Name() const { return name; }
    // Why it did not start.
    const std::string& Problem() const { return problem; }

private:
    int pid = -1;
    std::string name;
    std::string problem;
};

// Starts a display for the whole test program before the window system: DISPLAY names it and
// Qt's X11 platform is chosen. The first call decides; later calls give the same display.
const XDisplay& ScreenForTests(int width = 1024, int height = 768);

} // namespace test_support
