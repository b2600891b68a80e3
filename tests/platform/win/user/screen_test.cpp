// The window layer on a real X screen (a private Xvfb): what a user sees and where the
// keyboard goes, for the things the offscreen platform cannot show.
#include "tests/platform/win/screen_test_env.h"
#include "tests/platform/win/test_dialog.h"

#include "platform/win/user/controls.h"
#include "platform/win/user/gauge.h"
#include "platform/win/user/help.h"
#include "platform/win/user/message_box.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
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
    // Finds whichever top-level window covers a point 10 pixels in from the corner, so a box must
    // not lie there. grab() has the window paint itself, so a box over other parts is not in the
    // picture. With no window at the point the picture is null.
    QWidget* top = QApplication::topLevelAt(QPoint(r.left + 10, r.top + 10));
    return top ? top->grab().toImage() : QImage();
}

// Paints over a control in a picture of its dialog.
void Blank(QImage& picture, TestDialog& dialog, HWND control) {
    RECT window{}, r{};
    GetWindowRect(dialog.GetSafeHwnd(), &window);
    GetWindowRect(control, &r);
    // The rectangle ends before its right and bottom edges. Both rectangles are in screen
    // coordinates, so the window's corner is subtracted: a control at 120 in a window at 100
    // starts at column 20.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            picture.setPixel(x - window.left, y - window.top, 0);
}

// Meant for the time while a box is open in its own event loop, so the tests call it from a timer
// started beforehand. The event goes straight to the widget with the focus and is handled before
// sendEvent returns.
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
    ASSERT_TRUE(FocusOn(number));
    Settle();
    QImage before = Look(dialog);
    QImage during;
    bool ownerEnabled = true;
    // MessageBox blocks, so what is seen under the box is gathered in this callback. The owner's
    // state and picture come before Enter, because the answer closes the box and enables the owner
    // again.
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
    // The window system may hand the focus back some time after the box has closed, so it is
    // waited for and not read just once.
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
    ASSERT_TRUE(FocusOn(go));
    EnableWindow(go, false);
    // Read before the box opens and takes the focus itself, to see where the focus goes when its
    // control can no longer hold it.
    HWND focusWhileDisabled = GetFocus();
    QTimer::singleShot(300, PressEnterInTheBox);
    EXPECT_EQ(IDYES, MessageBox(dialog.GetSafeHwnd(), "Configure?", "Test", 0x24));
    Settle();
    // Nobody has it: the dialog itself keeps the keys.
    EXPECT_TRUE(focusWhileDisabled == nullptr || focusWhileDisabled == dialog.GetSafeHwnd())
        << GetDlgCtrlID(focusWhileDisabled);
    EXPECT_NE(dialog.GetDlgItem(102), GetFocus()); // not on the list, where arrows would act
    // No focus is set here: enabling the button must be enough to bring back the focus it lost by
    // being disabled.
    EnableWindow(go, true);
    EXPECT_TRUE(WaitFor([&] { return GetFocus() == go; }))
        << "the focus is on control " << GetDlgCtrlID(GetFocus());
}

} // namespace
} // namespace win::testing

namespace win::testing {
namespace {

// The Changer Setup dialog's template with its type list filled, recording the choices.
class ListDialog : public Dialog {
public:
    // The template can be replaced, which lets a test lay out its own dialog, as long as it has a
    // combo box 1002 for OnInitDialog to attach to.
    explicit ListDialog(DialogTemplate t = ChangerSetupTemplate()) : Dialog(std::move(t), 1001) {}
    std::vector<int> chosen;
    ComboBox types;
    // The control exists only once the dialog's window does, so types is attached here. The names
    // are listed in sorted order and the tests rely on their positions, counted from 0: 4 to 13
    // begin with E, 14 and 15 with H, 16 to 18 with Q.
    bool OnInitDialog() override {
        types.Attach(GetDlgItem(1002));
        for (const char* name : {"<No Type Specified>",  "ADIC 1200 DAT",    "ADIC VLS 11 SLOTS",
                                 "Cipher Mini Library",  "Exabyte 10e",      "Exabyte 10h",
                                 "Exabyte 10i",          "Exabyte 120i",     "Exabyte 210",
                                 "Exabyte 220",          "Exabyte 400",      "Exabyte 440",
                                 "Exabyte 480",          "Exabyte 60i",      "HP SureStore 12000E",
                                 "HP SureStore 24",      "Quantum DLT 2500", "Quantum DLT 2700",
                                 "Quantum DLT 4700",     "Sony TSL-7000",    "Spectra 4000",
                                 "TapeWorks MiniChanger"})
            types.AddString(name);
        // Selecting from code does not send CBN_SELCHANGE, so chosen stays empty until the user
        // makes a choice.
        types.SetCurSel(0);
        return true;
    }
    void OnType() { chosen.push_back(types.GetCurSel()); }
    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
};

const MessageMap ListDialog::messageMap{
    CommandEntry(CBN_SELCHANGE, 1002, &ListDialog::OnType),
};

// An open list is a popup window and gets the key; otherwise the widget with the focus does. The
// ASSERT leaves only this helper, so the test that called it goes on.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    ASSERT_NE(nullptr, target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

class DropDownOnScreen : public ScreenTest {};

TEST_F(DropDownOnScreen, OpensBelowItsFieldAtTheTemplatesHeightWithAScrollBar) {
    ListDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
    HWND types = dialog.GetDlgItem(1002);
    ASSERT_TRUE(FocusOn(types));
    Key(Qt::Key_F4);
    QWidget* list = QApplication::activePopupWidget();
    ASSERT_NE(nullptr, list) << "F4 opens the list";
    RECT field{};
    GetWindowRect(types, &field);
    // A RECT's bottom is the row after its last, so it equals the top of a list right below. A
    // QRect's bottom() is the last row itself, hence the 1 added to it further down.
    QRect dropped = list->geometry();
    EXPECT_EQ(field.bottom, dropped.top()) << "the list starts under the field";
    EXPECT_EQ(field.left, dropped.left());
    EXPECT_EQ(field.right - field.left, dropped.width());
    // The template gives the box 165 units (330 pixels), the field included.
    int templateBottom = field.top + 330;
    // With the field's top at 100 the template ends at 430, and the list's lower edge must lie
    // between 411 and 430: not beyond the template's height, and less than 20 pixels short of it.
    EXPECT_LE(dropped.bottom() + 1, templateBottom);
    EXPECT_GT(dropped.bottom() + 1, templateBottom - 20);
    auto* bar = list->findChild<QScrollBar*>();
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->isVisible()) << "22 items do not fit";
    if (const char* pictures = std::getenv("SCREEN_TEST_PICTURES")) {
        Settle();
        list->screen()->grabWindow(0).save(QString(pictures) + "/drop-down.png");
    }
    Key(Qt::Key_Escape);
    EXPECT_EQ(nullptr, QApplication::activePopupWidget());
    EXPECT_TRUE(dialog.chosen.empty()) << "Escape chooses nothing";
    dialog.DestroyWindow();
}

// The left button counts as held during a press and a move, and as up in a release. The position
// is local to the given widget, which gets the event directly.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at) {
    QPointF local(at);
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(DropDownOnScreen, AClickOpensItAndAClickOnAnItemChoosesIt) {
    ListDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
    Settle();
    RECT field{};
    GetWindowRect(dialog.GetDlgItem(1002), &field);
    QWidget* combo = QApplication::widgetAt(QPoint(field.right - 5, field.top + 5));
    ASSERT_NE(nullptr, combo);
    Mouse(combo, QEvent::MouseButtonPress, QPoint(combo->width() - 5, 5));
    QWidget* list = QApplication::activePopupWidget();
    ASSERT_NE(nullptr, list) << "a click on the arrow opens the list";
    // The button comes up where it went down, on the arrow: the list stays open.
    Mouse(list, QEvent::MouseButtonRelease,
          list->mapFromGlobal(combo->mapToGlobal(QPoint(combo->width() - 5, 5))));
    ASSERT_EQ(list, QApplication::activePopupWidget());
    // The third row: "ADIC VLS 11 SLOTS".
    int row = QFontMetrics(list->font()).height();
    // Skips one pixel and two rows, then goes to the middle of the next. With rows of 16 pixels
    // that is 1 + 32 + 8 = 41, inside the third row, which covers 33 to 48.
    QPoint third(10, 1 + 2 * row + row / 2);
    Mouse(list, QEvent::MouseMove, third);
    // Unlike the release on the arrow, one on an item makes the choice and closes the list.
    Mouse(list, QEvent::MouseButtonRelease, third);
    EXPECT_EQ(nullptr, QApplication::activePopupWidget());
    EXPECT_EQ((std::vector<int>{2}), dialog.chosen);
    dialog.DestroyWindow();
}

TEST_F(DropDownOnScreen, FlipsAboveTheFieldWhenTheScreenHasNoRoomBelow) {
    // A low dialog whose combo box still asks for a height of 165 units, far more than the few
    // pixels left under the window once it is moved to the bottom of the screen.
    DialogTemplate t = MakeTemplate(0x80C800C0, 10, 10, 150, 40, "Low",
                                    {{"COMBOBOX", 1002, "", 10, 10, 120, 165, 0x50210003}});
    ListDialog dialog(t);
    ASSERT_TRUE(dialog.Create());
    ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
    RECT r{};
    GetWindowRect(dialog.GetSafeHwnd(), &r);
    QWidget* top = QApplication::topLevelAt(QPoint(r.left + 5, r.top + 5));
    ASSERT_NE(nullptr, top);
    QRect screen = top->screen()->geometry();
    top->move(top->x(), screen.bottom() - top->height() - 10);
    Settle();
    HWND types = dialog.GetDlgItem(1002);
    ASSERT_TRUE(FocusOn(types));
    Key(Qt::Key_Down, Qt::AltModifier);
    QWidget* list = QApplication::activePopupWidget();
    ASSERT_NE(nullptr, list) << "Alt+Down opens the list";
    RECT field{};
    GetWindowRect(types, &field);
    // With the field starting at row 700 the list's last row must be 699, so the two touch without
    // overlapping.
    EXPECT_EQ(field.top, list->geometry().bottom() + 1) << "the list ends over the field";
    EXPECT_LE(list->geometry().bottom(), screen.bottom());
    Key(Qt::Key_Escape);
    dialog.DestroyWindow();
}

TEST_F(DropDownOnScreen, LettersStepThroughTheItemsWithThatLetterAndEnterChooses) {
    ListDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
    HWND types = dialog.GetDlgItem(1002);
    ASSERT_TRUE(FocusOn(types));
    // Closed: each letter chooses the next item with it at once.
    Key(Qt::Key_E, Qt::NoModifier, "e");
    // The search goes on from the current item and ignores case: from 0 the three keys reach 4, 5
    // and 6, each reported at once. The two Qs then lead to 16 and 17.
    Key(Qt::Key_E, Qt::NoModifier, "e");
    Key(Qt::Key_E, Qt::NoModifier, "E");
    EXPECT_EQ((std::vector<int>{4, 5, 6}), dialog.chosen);
    Key(Qt::Key_Q, Qt::NoModifier, "q");
    Key(Qt::Key_Q, Qt::NoModifier, "q");
    EXPECT_EQ(17, dialog.types.GetCurSel()); // Quantum DLT 2700
    // Dropped down: letters move the highlight, Enter makes it the choice.
    dialog.chosen.clear();
    Key(Qt::Key_F4);
    ASSERT_NE(nullptr, QApplication::activePopupWidget());
    // From item 17 the search for H wraps past the end to 14, then steps to 15. Only Enter reports
    // a choice, so chosen gets 15 alone and not 14.
    Key(Qt::Key_H, Qt::NoModifier, "h");
    Key(Qt::Key_H, Qt::NoModifier, "h");
    EXPECT_TRUE(dialog.chosen.empty());
    Key(Qt::Key_Return);
    EXPECT_EQ(nullptr, QApplication::activePopupWidget());
    EXPECT_EQ((std::vector<int>{15}), dialog.chosen); // HP SureStore 24
    dialog.DestroyWindow();
}

} // namespace
} // namespace win::testing

namespace win::testing {
namespace {

class HelpOnScreen : public ScreenTest {};

TEST_F(HelpOnScreen, AFramedWindowBesideTheDialogThatGivesTheKeyboardBack) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
    HWND number = dialog.GetDlgItem(104);
    ASSERT_TRUE(FocusOn(number));

    // Escape, Alt+F4, and the close box (its WM_CLOSE).
    for (auto closeKey : {Qt::Key_Escape, Qt::Key_F4, Qt::Key_unknown}) {
        ASSERT_TRUE(WinHelp(dialog.GetSafeHwnd(), "setup.hlp", HELP_CONTEXT, 3));
        // WinHelp returns only success or failure, so the help window is found as the one that
        // became active.
        HWND help = GetActiveWindow();
        ASSERT_NE(nullptr, help);
        ASSERT_NE(dialog.GetSafeHwnd(), help);
        EXPECT_EQ("setup.hlp - Help", GetWindowText(help)); // a caption
        // WS_CAPTION is made of two bits, so the masked style is compared with the whole value; a
        // window with just a plain border has only one of them.
        EXPECT_EQ(WS_CAPTION, GetWindowStyle(help) & WS_CAPTION);
        RECT owner{}, r{};
        GetWindowRect(dialog.GetSafeHwnd(), &owner);
        GetWindowRect(help, &r);
        EXPECT_EQ(owner.right, r.left) << "beside the dialog, not over it";
        HWND topic = GetDlgItem(help, 103);
        // rfind from position 0 can match only at the start, so a result of 0 means that the text
        // begins with these words.
        EXPECT_EQ(0u, GetWindowText(topic).rfind("Changer Setup", 0)) << GetWindowText(topic);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(help, 102))); // Back: nothing to go back to
        if (const char* pictures = std::getenv("SCREEN_TEST_PICTURES")) {
            Settle();
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString(pictures) + "/help.png");
        }
        // Contents lists the topics; Back returns to the topic.
        Key(Qt::Key_C, Qt::AltModifier, "c");
        EXPECT_EQ(0u, GetWindowText(topic).rfind("Contents", 0)) << GetWindowText(topic);
        EXPECT_NE(std::string::npos, GetWindowText(topic).find("Tape Drive Configuration"));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(help, 102)));
        Key(Qt::Key_B, Qt::AltModifier, "b");
        EXPECT_EQ(0u, GetWindowText(topic).rfind("Changer Setup", 0));
        // Escape, or Alt+F4, closes it and the dialog's control has the keyboard again.
        if (closeKey == Qt::Key_unknown)
            SendMessage(help, WM_CLOSE);
        else
            Key(closeKey, closeKey == Qt::Key_F4 ? Qt::AltModifier : Qt::NoModifier);
        EXPECT_FALSE(IsWindow(help));
        EXPECT_TRUE(WaitFor([&] { return GetFocus() == number; }))
            << "the focus is on " << GetDlgCtrlID(GetFocus());
    }
    dialog.DestroyWindow();
}

} // namespace
} // namespace win::testing
