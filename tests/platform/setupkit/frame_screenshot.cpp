// Shows the setup frame maximised with a title and saves a picture of it:
// frame_screenshot OUT.png [TITLE]. Runs offscreen without a display.
#include "platform/setupkit/frame.h"
#include "platform/setupkit/window/frame_window.h"
#include "platform/win/automation/capture.h"
#include "platform/win/user/app.h"
#include "platform/win/user/window.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: frame_screenshot OUT.png [TITLE]\n");
        return 2;
    }
    win::EnsureWindowSystem();
    setupkit::InstallFrameWindow();
    if (setupkit::InitializeFrame("") != 1) {
        std::fprintf(stderr, "no frame\n");
        return 1;
    }
    win::HWND frame = setupkit::HwndFrame();
    win::SetWindowText(frame, argc > 2 ? argv[2] : "Keelvane Changer Option v2.01g Setup");
    win::ShowWindow(frame, win::SW_SHOWMAXIMIZED);
    win::UpdateWindow(frame);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const bool saved = win::SaveWindowImage(frame, argv[1]);
    setupkit::TerminateFrame();
    if (!saved) {
        std::fprintf(stderr, "cannot save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
