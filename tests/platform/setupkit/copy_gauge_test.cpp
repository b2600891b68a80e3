// The copy list under a wait box on a real X screen: the box is on the screen before the copy
// starts, the gauge of the bytes copied fills under its text, and the screen is kept painted
// while the copy runs without a return to the message loop.
#include "platform/setupkit/install.h"
#include "platform/setupkit/window/frame_window.h"
#include "platform/win/kernel/drives.h"
#include "platform/win/user/dialog.h"
#include "platform/win/user/window.h"
#include "tests/platform/win/sample_templates.h"
#include "tests/platform/win/screen_test_env.h"
#include "tests/support/temp_folder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace win::testing {
namespace {

constexpr QRgb navy = 0xFF000080;

// What the X server shows now, without letting Qt handle a single event.
QImage Screen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

int CountColour(const QImage& screen, const RECT& r, QRgb colour) {
    int n = 0;
    for (int y = std::max(0L, long(r.top)); y < std::min(long(screen.height()), long(r.bottom));
         ++y)
        for (int x = std::max(0L, long(r.left)); x < std::min(long(screen.width()), long(r.right));
             ++x)
            n += screen.pixel(x, y) == colour;
    return n;
}

class CopyUnderTheWaitBox : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        setupkit::InstallFrameWindow();
        if (IsSkipped())
            return;
        ResetDrives();
        folder.Write("disk/KVSETUP.INF", "[KVNLMS]\r\n1, AUTOLDR5.NLM\r\n");
        folder.Write("disk/AUTOLDR5.NLM", std::string(24 << 20, 'A'));
        std::filesystem::create_directories(folder / "server/NLM");
        SetDrive(1, {DriveKind::Removable, folder / "disk", "\\", "", ""});
        SetDrive(11, {DriveKind::Remote, folder / "server/NLM", "\\", "SALES", "SYS"});
        setupkit::ResetInstallState();
    }
    void TearDown() override {
        setupkit::ResetInstallState();
        ResetDrives();
    }
    TempFolder folder;
};

TEST_F(CopyUnderTheWaitBox, TheBoxAndItsGaugeAreOnTheScreenAndWhatWasUncoveredIsRepainted) {
    Dialog owner(ChangerSetupTemplate(), 1001);
    ASSERT_TRUE(owner.Create());
    ShowWindow(owner.GetSafeHwnd(), SW_SHOW);
    Settle(300);
    // A question box over the dialog's middle, answered just before the copy: its caption's
    // blue is what a frozen screen would go on showing.
    DialogTemplate question = MakeTemplate(0x80C80080, 60, 130, 150, 50, "Changer Setup", {});
    Dialog box(question, 0, owner.GetSafeHwnd());
    ASSERT_TRUE(box.Create());
    ShowWindow(box.GetSafeHwnd(), SW_SHOW);
    Settle(300);
    RECT boxRect = WindowRect(box.GetSafeHwnd());
    RECT caption{boxRect.left + 30, boxRect.top + 6, boxRect.right - 30, boxRect.top + 20};
    ASSERT_GT(CountColour(Screen(), caption, navy), 100);
    box.DestroyWindow();

    // As the module copy does: create, show and paint the box, then copy at once.
    Dialog waitBox(WaitBoxTemplate(), 3001, owner.GetSafeHwnd());
    ASSERT_TRUE(waitBox.Create());
    ShowWindow(waitBox.GetSafeHwnd(), SW_SHOW);
    UpdateWindow(waitBox.GetSafeHwnd());
    RECT waitRect = WindowRect(waitBox.GetSafeHwnd());
    QImage beforeCopy = Screen();
    // The screen shows the box as it paints itself.
    QWidget* waitWidget = QApplication::topLevelAt(QPoint(waitRect.left + 2, waitRect.top + 2));
    ASSERT_NE(nullptr, waitWidget);
    QImage painted = waitWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage shown = beforeCopy
                       .copy(waitRect.left, waitRect.top, waitRect.right - waitRect.left,
                             waitRect.bottom - waitRect.top)
                       .convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(painted == shown) << "the wait box is not on the screen before the copy";

    ASSERT_NE(0, setupkit::FOpenInf("A:\\KVSETUP.INF", 1, 0));
    setupkit::ResetCopyList();
    ASSERT_NE(0, setupkit::FAddSectionFilesToCopyList("KVNLMS", "A:\\", "k:\\"));
    EXPECT_EQ(setupkit::grcOkay, setupkit::GrcCopyFilesInCopyList(0));
    QImage afterCopy = Screen();
    if (const char* pictures = std::getenv("SCREEN_TEST_PICTURES"))
        afterCopy.save(QString(pictures) + "/wait-box.png");

    // The gauge: full, in the lower part of the box, under the text.
    RECT lower{waitRect.left, waitRect.top + (waitRect.bottom - waitRect.top) / 2, waitRect.right,
               waitRect.bottom};
    EXPECT_GT(CountColour(afterCopy, lower, navy), 1000) << "no full gauge under the text";
    EXPECT_EQ("Please wait while copying files to server...",
              GetWindowText(GetWindow(waitBox.GetSafeHwnd(), GW_CHILD)));
    // Where the question was, outside the wait box, the dialog is painted again.
    RECT uncovered = caption;
    if (uncovered.bottom > waitRect.top && uncovered.top < waitRect.bottom)
        uncovered.bottom = waitRect.top;
    EXPECT_EQ(0, CountColour(afterCopy, uncovered, navy)) << "the answered box is still shown";
    waitBox.DestroyWindow();
}

} // namespace
} // namespace win::testing
