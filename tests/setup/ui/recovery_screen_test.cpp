// The question about a run cut off on the first server, on a real X screen (a private Xvfb):
// a box owned by the Changer Setup dialog, shown above it while the dialog is on the screen; and
// what the question was about changed while it is shown, which the answer then leaves alone.
#include "tests/support/x_display.h"

// The display is started before the window system, by the first call.
static const bool screen = (test_support::ScreenForTests(1024, 768), true);

#include "setup/ui/changer_setup_dialog.h"
#include "tests/setup/ui/cut_off_fixture.h"

#include "platform/win/automation/capture.h"
#include "platform/win/user/gauge.h"
#include "platform/win/user/window.h"

// After the program's headers: Qt's keywords (slots) are macros.
#include "tests/support/wait_for.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using test_support::WaitFor;

// A box as the administrator sees it.
struct Box {
    std::string text;
    bool ownedByTheDialog = false;
    bool dialogShown = false;
    bool onTop = false; // the screen shows the box where it is
};

std::string BoxText(win::HWND box) {
    for (win::HWND item = win::GetWindow(box, win::GW_CHILD); item;
         item = win::GetWindow(item, win::GW_HWNDNEXT))
        if (win::GetClassName(item) == "STATIC" && !win::GetWindowText(item).empty())
            return win::GetWindowText(item);
    return "";
}

// The middle of the box on the screen is what the box draws there.
bool ShowsItsMiddle(win::HWND box) {
    win::RECT r;
    win::GetWindowRect(box, &r);
    const win::BitmapImage drawn = win::CaptureWindow(box);
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, r.left, r.top, r.right - r.left, r.bottom - r.top)
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (drawn.width != shown.width() || drawn.height != shown.height())
        return false;
    const int y = drawn.height / 2;
    for (int x = 0; x < drawn.width; ++x)
        if ((shown.pixel(x, y) & 0xFFFFFF) !=
            (drawn.pixels[size_t(y) * drawn.width + x] & 0xFFFFFF))
            return false;
    return true;
}

// Once the X server has painted it.
bool OnTop(win::HWND box) {
    return WaitFor([&] { return ShowsItsMiddle(box); }, 2000);
}

class RecoveryOverTheDialog : public test_support::CutOffRunTest {
protected:
    void SetUp() override {
        if (!test_support::ScreenForTests().Running())
            GTEST_SKIP() << test_support::ScreenForTests().Problem();
    }

    // Runs the dialog; each box that comes is seen, then meanwhile runs, then its first button
    // (Yes, or OK) is pressed. Once the boxes stop, the dialog is ended.
    std::vector<Box> Run(size_t boxes, const std::function<void()>& meanwhile = nullptr) {
        ChangerSetupDialog dialog(nullptr);
        std::vector<Box> seen;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const win::HWND window = dialog.GetSafeHwnd();
            const win::HWND active = win::GetActiveWindow();
            if (!window || !active)
                return;
            if (active == window) {
                if (seen.size() >= boxes)
                    dialog.EndDialog(win::IDCANCEL);
                return;
            }
            Box box{BoxText(active), win::GetParent(active) == window, win::IsWindowVisible(window),
                    OnTop(active)};
            seen.push_back(box);
            if (seen.size() == 1 && meanwhile)
                meanwhile();
            const int button = win::GetDlgItem(active, win::IDYES) ? win::IDYES : win::IDOK;
            win::SendMessage(active, win::WM_COMMAND, (win::WPARAM(win::BN_CLICKED) << 16) | button,
                             0);
        });
        poll.start();
        QTimer::singleShot(10000, [&] { dialog.EndDialog(win::IDCANCEL); });
        dialog.DoModal();
        return seen;
    }
};

const char* const question = "The last Config on this server was cut off before it finished";

TEST_F(RecoveryOverTheDialog, TheQuestionIsABoxOfTheShownDialogAboveIt) {
    CutOff();
    const std::vector<Box> boxes = Run(2);
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(0u, boxes[0].text.rfind(question, 0)) << boxes[0].text;
    EXPECT_EQ(0u, boxes[1].text.rfind("The Config that was cut off is finished", 0))
        << boxes[1].text;
    for (const Box& box : boxes) {
        EXPECT_TRUE(box.ownedByTheDialog) << box.text;
        EXPECT_TRUE(box.dialogShown) << box.text;
        EXPECT_TRUE(box.onTop) << box.text;
    }
    ExpectFinished();
}

// A file of the record replaced with other bytes while the question is shown: Yes then finds
// the files changed, says so, and changes nothing.
TEST_F(RecoveryOverTheDialog, AFileChangedWhileTheQuestionIsShownIsLeftAlone) {
    CutOff();
    std::map<std::string, std::string> made;
    const std::vector<Box> boxes = Run(2, [&] {
        test_support::WriteHostFile(run->Host(test_support::stopScriptFile), "other bytes\r\n");
        made = run->crashes->Now();
    });
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(0u, boxes[0].text.rfind(question, 0)) << boxes[0].text;
    EXPECT_EQ(0u, boxes[1].text.rfind("The files of the cut-off run changed while the question "
                                      "was shown",
                                      0))
        << boxes[1].text;
    EXPECT_EQ(made, run->crashes->Now());
}

} // namespace
