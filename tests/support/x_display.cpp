// Xvfb started with -displayfd, so the server itself picks a free display number.
#include "tests/support/x_display.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

// Forks and executes Xvfb, which writes its chosen display number into a pipe, and turns that
// number into the name ":N". Failures are kept in problem with pid at -1 instead of being thrown.
// ScreenForTests wraps one such server for the whole process and points the environment at it, so
// it must run before the Qt application is created.
XDisplay::XDisplay(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        problem = "no pipe";
        return;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fd = std::to_string(fds[1]);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        // The pipe's write end stays open across exec, which lets the server use the descriptor
        // number given as text.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // _exit skips the exit handlers and buffered output copied from the parent by fork.
        _exit(127);
    }
    // With this copy closed, a failed exec shows up as an end of file and an empty number.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        problem = "cannot fork";
        return;
    }
    pid = child;
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char buffer[16];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, size_t(n));
    }
    close(fds[0]);
    // "99\n" becomes "99", and the name ":99".
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
        number.pop_back();
    if (number.empty()) {
        problem = "Xvfb did not start (is it installed?)";
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
        return;
    }
    name = ":" + number;
}

XDisplay::~XDisplay() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

const XDisplay& ScreenForTests(int width, int height) {
    // Static, so the server is stopped when the program exits normally.
    static std::unique_ptr<XDisplay> display;
    if (!display) {
        display = std::make_unique<XDisplay>(width, height);
        if (display->Running()) {
            setenv("DISPLAY", display->Name().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            unsetenv("WAYLAND_DISPLAY");
        }
    }
    return *display;
}

} // namespace test_support
