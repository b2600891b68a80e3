// The window layer on a real X screen (a private Xvfb): what a user sees and where the
// keyboard goes, for the things the offscreen platform cannot show.
#include "screen_test_env.h"
#include "test_dialog.h"

#include "platform/win/user/message_box.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace win::testing {
namespace {

// The client area as the dialog paints it now.
QImage Look(TestDialog& dialog) {
    RECT r{};
    GetWindowRect(dialog.GetSafeHwnd(), &r);
    QWidget* top = QApplication::topLevelAt(QPoint(r.left + 10, r.top + 10));
    return top ? top->grab().toImage() : QImage();
}

// Paints over a control in a picture of its dialog.
void Blank(QImage& picture, TestDialog& dialog, HWND control) {
    RECT window{}, r{};
    GetWindowRect(dialog.GetSafeHwnd(), &window);
    GetWindowRect(control, &r);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            picture.setPixel(x - window.left, y - window.top, 0);
}

void PressEnterInTheBox() {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &enter);
}

class MessageBoxOnScreen : public ScreenTest {};

TEST_F(MessageBoxOnScreen, TheOwnerKeepsItsLookAndTheFocusGoesBack) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
    SetDlgItemText(dialog.GetSafeHwnd(), 101, "TAPES");
    SetDlgItemText(dialog.GetSafeHwnd(), 111, "CHGA");
    HWND number = dialog.GetDlgItem(104);
    SetFocus(number);
    ASSERT_TRUE(WaitFor([&] { return GetFocus() == number; }));
    Settle();
    QImage before = Look(dialog);
    QImage during;
    bool ownerEnabled = true;
    QTimer::singleShot(300, [&] {
        ownerEnabled = IsWindowEnabled(dialog.GetSafeHwnd());
        during = Look(dialog);
        PressEnterInTheBox();
    });
    EXPECT_EQ(IDOK, MessageBox(dialog.GetSafeHwnd(), "Changer Setup Failed !", "Test", 0x10));
    EXPECT_FALSE(ownerEnabled); // the owner waits for the box
    ASSERT_FALSE(before.isNull());
    // The focused field shows no selection while its window is inactive; the rest is the same.
    Blank(before, dialog, number);
    Blank(during, dialog, number);
    EXPECT_TRUE(before == during) << "the owner's controls changed their look under the box";
    if (std::getenv("SCREEN_TEST_PICTURES")) {
        before.save(QString(std::getenv("SCREEN_TEST_PICTURES")) + "/before.png");
        during.save(QString(std::getenv("SCREEN_TEST_PICTURES")) + "/during.png");
    }
    ASSERT_TRUE(WaitFor([&] { return GetFocus() == number; }))
        << "the focus is on control " << GetDlgCtrlID(GetFocus());
}

// As a command does that disables its button while it asks: the button gets the focus back
// once it is enabled again, and meanwhile no other control takes the keys.
TEST_F(MessageBoxOnScreen, AButtonDisabledMeanwhileGetsTheFocusBackWhenEnabled) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
    HWND go = dialog.GetDlgItem(106);
    SetFocus(go);
    ASSERT_TRUE(WaitFor([&] { return GetFocus() == go; }));
    EnableWindow(go, false);
    HWND focusWhileDisabled = GetFocus();
    QTimer::singleShot(300, PressEnterInTheBox);
    EXPECT_EQ(IDYES, MessageBox(dialog.GetSafeHwnd(), "Configure?", "Test", 0x24));
    Settle();
    // Nobody has it: the dialog itself keeps the keys.
    EXPECT_TRUE(focusWhileDisabled == nullptr || focusWhileDisabled == dialog.GetSafeHwnd())
        << GetDlgCtrlID(focusWhileDisabled);
    EXPECT_NE(dialog.GetDlgItem(102), GetFocus()); // not on the list, where arrows would act
    EnableWindow(go, true);
    EXPECT_TRUE(WaitFor([&] { return GetFocus() == go; }))
        << "the focus is on control " << GetDlgCtrlID(GetFocus());
}

} // namespace
} // namespace win::testing
