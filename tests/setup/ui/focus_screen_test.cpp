// The Changer Setup dialog on a real X screen (a private Xvfb): where the keyboard is after the
// Config run asks its question and the administrator answers No.
#include "tests/support/x_display.h"

// The display is started before the window system, by the first call.
static const bool screen = (test_support::ScreenForTests(1024, 768), true);

#include "tests/setup/ui/ui_fixture.h"

#include "setup/ui/changer_setup_dialog.h"

#include "platform/win/user/gauge.h"
#include "platform/win/user/window.h"

// After the program's headers: Qt's keywords (slots) are macros.
#include "tests/support/wait_for.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString& text = {}) {
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &event);
}

using test_support::WaitFor;

class ConfigFocus : public test_support::DialogTest {
protected:
    void SetUp() override {
        if (!test_support::ScreenForTests().Running())
            GTEST_SKIP() << test_support::ScreenForTests().Problem();
    }
};

TEST_F(ConfigFocus, ADeclinedConfigLeavesTheFocusOnConfig) {
    // The dialog starts on ENG: give it a changer, so that Config has one to install.
    Server("ENG", "SYS:\\KEELVANE", test_support::groupAndChangerConfiguration);
    net.Start();
    ChangerSetupDialog dialog(nullptr);
    win::HWND focusAfter = nullptr;
    win::HWND config = nullptr;
    bool asked = false;
    QTimer::singleShot(400, [&] {
        win::HWND window = win::GetActiveWindow();
        config = win::GetDlgItem(window, 1025);
        win::SetFocus(config);
        WaitFor([&] { return win::GetFocus() == config; });
        // The preview comes while Enter is being handled; Enter continues, and the question
        // that follows is answered No.
        QTimer::singleShot(300, [&] {
            QTimer::singleShot(300, [&] {
                asked = win::GetActiveWindow() != window;
                Press(Qt::Key_N, Qt::AltModifier, "n");
            });
            Press(Qt::Key_Return);
        });
        Press(Qt::Key_Return);
        WaitFor([&] { return win::GetFocus() == config; });
        focusAfter = win::GetFocus();
        dialog.EndDialog(win::IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(asked) << "Config asked no question";
    ASSERT_NE(nullptr, config);
    EXPECT_EQ(config, focusAfter) << "the focus is on control " << win::GetDlgCtrlID(focusAfter);
}

} // namespace
