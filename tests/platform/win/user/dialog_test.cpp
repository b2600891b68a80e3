// Dialogs from templates: layout, classes, states, tab order, the message table and the
// notifications from user actions, keys, owner drawing and the automation's errors.
#include "platform/win/automation/capture.h"
#include "platform/win/kernel/module.h"
#include "platform/win/user/controls.h"
#include "platform/win/user/dialog.h"
#include "tests/platform/win/sample_templates.h"
#include "tests/platform/win/test_dialog.h"
#include "tests/platform/win/window_test_env.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace win::testing {
namespace {

// A modeless dialog on a template value, destroyed at the end of the test.
struct Shown {
    // Create's result is kept in a member for the test to assert on, since gtest's fatal
    // assertions return from the function they stand in and do not compile in a constructor.
    // Showing the window and letting Qt run once comes next, so that places and visibility can be
    // asked for straight away.
    explicit Shown(DialogTemplate t, uint16_t id = 900) : dialog(std::move(t), id) {
        created = dialog.Create();
        ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
        QApplication::processEvents();
    }
    Dialog dialog;
    bool created = false;
};

// Walks the sibling chain from the first child and returns a snapshot of the handles, in the order
// the window layer links them. A dialog without children gives an empty vector.
std::vector<HWND> AllControls(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        controls.push_back(h);
    return controls;
}

// Only the top left corner goes through ScreenToClient; the size is added back afterwards. With
// the client origin at screen (100, 50), a control at (130, 90)-(190, 120) comes out as (30,
// 40)-(90, 70).
RECT ClientRectOf(HWND dialog, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    POINT topLeft{r.left, r.top};
    ScreenToClient(dialog, &topLeft);
    return RECT{topLeft.x, topLeft.y, topLeft.x + (r.right - r.left),
                topLeft.y + (r.bottom - r.top)};
}

// Every control of the template at its place (x * 2, y * 2 pixels), of its class, with its
// text and state, and the tab stops in template order.
void ExpectLaidOutAsTemplate(const DialogTemplate& t, HWND dialog) {
    std::vector<HWND> tabStops;
    size_t index = 0;
    for (const DialogItemTemplate& item : t.items) {
        // The running index is in the trace because the id alone does not tell unnamed controls
        // apart.
        SCOPED_TRACE("control " + std::to_string(index++) + " id " +
                     std::to_string(int16_t(item.id)));
        HWND control = nullptr;
        // Unnamed controls share the id -1: find this one by its place and class.
        RECT expected{item.x * 2, item.y * 2, (item.x + item.cx) * 2, (item.y + item.cy) * 2};
        // The id is 16 bits unsigned in the template while GetDlgCtrlID gives it signed, so it is
        // cast before comparing: 65535 in the template is -1 at the window.
        for (HWND candidate : AllControls(dialog))
            if (GetDlgCtrlID(candidate) == int16_t(item.id)) {
                RECT r = ClientRectOf(dialog, candidate);
                bool combo = item.className == "COMBOBOX";
                if (r.left == expected.left && r.top == expected.top && r.right == expected.right &&
                    (combo || r.bottom == expected.bottom) &&
                    GetClassName(candidate) == item.className) {
                    control = candidate;
                    break;
                }
            }
        // A fatal assertion returns from this helper only: the remaining controls and the tab
        // order go unchecked, and the calling test carries on after the call.
        ASSERT_NE(control, nullptr);
        RECT r = ClientRectOf(dialog, control);
        EXPECT_EQ(r.right, expected.right);
        if (item.className != "COMBOBOX") { // a drop-down list's template height is its list's
            EXPECT_EQ(r.bottom, expected.bottom);
        }
        EXPECT_EQ(IsWindowEnabled(control), (item.style & WS_DISABLED) == 0);
        // The callers show the dialog before they come here, because in Win32 a child does not
        // count as visible while its parent is hidden.
        EXPECT_EQ(IsWindowVisible(control), (item.style & WS_VISIBLE) != 0);
        // Only for these four classes is the caption compared with the template; the text of other
        // classes is not looked at.
        if (item.className == "STATIC" || item.className == "BUTTON" ||
            item.className == "tbCheckBox" || item.className == "tbSuperBtn") {
            EXPECT_EQ(GetWindowText(control), item.text);
        }
        // Disabled stops are left out of the expected list, as tabbing passes over them.
        if ((item.style & WS_TABSTOP) && !(item.style & WS_DISABLED))
            tabStops.push_back(control);
    }
    // A null start asks for the first stop, and each answer is the start of the next question. One
    // wrong step can therefore make the checks after it fail as well; the first failure is the one
    // to read.
    HWND at = nullptr;
    for (HWND expected : tabStops) {
        at = GetNextDlgTabItem(dialog, at, false);
        EXPECT_EQ(at, expected);
    }
}

// Needs no resource library: the template is built in code, once for the dialog and once more as
// the value to compare with. At two pixels a unit, the client area of 624 x 440 pixels stands for
// 312 x 220 template units.
TEST(DialogLayout, Template1001FromValue) {
    Shown shown(ChangerSetupTemplate(), 1001);
    ASSERT_TRUE(shown.created);
    ExpectLaidOutAsTemplate(ChangerSetupTemplate(), shown.dialog.GetSafeHwnd());
    RECT client;
    GetClientRect(shown.dialog.GetSafeHwnd(), &client);
    EXPECT_EQ(client.right, 624);
    EXPECT_EQ(client.bottom, 440);
    EXPECT_EQ(GetWindowText(shown.dialog.GetSafeHwnd()), "Changer Setup");
}

TEST(DialogLayout, Template2001FromValue) {
    Shown shown(DriveGroupTemplate(), 2001);
    ASSERT_TRUE(shown.created);
    ExpectLaidOutAsTemplate(DriveGroupTemplate(), shown.dialog.GetSafeHwnd());
}

// The real templates of the resource library.
class LibraryDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        library = LoadLibrary(HALVUI_DLL);
        // LoadLibrary follows the 16-bit Windows convention in which a value below 32 is an error
        // code, not a handle. The skip returns from SetUp at once, so an error code is never set
        // as the resource handle.
        if (library < 32)
            GTEST_SKIP() << "HALVUI.DLL is not built";
        SetResourceHandle(library);
    }
    // gtest calls TearDown even after SetUp has skipped, so the handle is tested again before it
    // is freed.
    void TearDown() override {
        if (library >= 32)
            FreeLibrary(library);
    }
    // The initial 0 lies in the error range, so TearDown frees nothing unless a load has
    // succeeded.
    HINSTANCE library = 0;
};

TEST_F(LibraryDialogs, EveryControlOfTemplates1001And2001AtItsPlace) {
    for (uint16_t id : {uint16_t(1001), uint16_t(2001)}) {
        SCOPED_TRACE(id);
        Dialog dialog(id);
        // A dialog made from an id alone takes its template from the resource handle set in SetUp.
        // The pointer is checked first because the lines below dereference it.
        ASSERT_NE(dialog.Template(), nullptr);
        ASSERT_TRUE(dialog.Create());
        ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
        EXPECT_EQ(dialog.Template()->items.size(), id == 1001 ? 49u : 15u);
        ExpectLaidOutAsTemplate(*dialog.Template(), dialog.GetSafeHwnd());
        dialog.DestroyWindow();
    }
}

// Ties the value built in code to the library's real template, so that the tests which use the
// value speak for the real dialog too. Compared are the dialog's style and, for each item, class,
// style, x and id; y, size and text are not.
TEST_F(LibraryDialogs, Template1001IsTheValueTheTestsUse) {
    Dialog dialog(1001);
    ASSERT_NE(dialog.Template(), nullptr);
    const DialogTemplate& real = *dialog.Template();
    DialogTemplate value = ChangerSetupTemplate();
    // This has to be fatal: the loop indexes both lists by the length of the real one and would
    // run past the end of a shorter value.
    ASSERT_EQ(real.items.size(), value.items.size());
    EXPECT_EQ(real.style, value.style);
    for (size_t i = 0; i < real.items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(real.items[i].className, value.items[i].className);
        EXPECT_EQ(real.items[i].style, value.items[i].style);
        EXPECT_EQ(real.items[i].x, value.items[i].x);
        EXPECT_EQ(real.items[i].id, value.items[i].id);
    }
}

// Sends nine real Tab keys starting from control 101. The focus widget is asked for again in each
// round, because the previous key has moved it. Id 1 between 106 and 108 shows that the order is
// the template's and not that of the ids.
TEST(DialogLayout, TabKeyFollowsTemplateOrder) {
    Shown shown(TestTemplate());
    HWND dialog = shown.dialog.GetSafeHwnd();
    SetFocus(GetDlgItem(dialog, 101));
    std::vector<int> order;
    for (int i = 0; i < 9; ++i) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    // 107 is disabled; statics and the frame take no focus.
    EXPECT_EQ(order, (std::vector<int>{102, 103, 104, 105, 106, 1, 108, 109, 110}));
}

// Both ways of opening must report the failure: DoModal with -1, which is neither IDOK nor
// IDCANCEL, and Create with false. They are tried on the same object, so a failed DoModal must
// leave it fit for the call to Create.
TEST(DialogLayout, UnknownControlClassFailsTheDialog) {
    DialogTemplate t = TestTemplate();
    t.items[1].className = "NoSuchClass";
    Dialog dialog(t, 901);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.Create());
}

TEST(DialogLayout, DialogSitsAtTemplatePlaceInItsOwnersClientArea) {
    Shown owner(TestTemplate(), 902);
    DialogTemplate t = DriveGroupTemplate();
    Dialog child(t, 2001, owner.dialog.GetSafeHwnd());
    ASSERT_TRUE(child.Create());
    ShowWindow(child.GetSafeHwnd(), SW_SHOW);
    RECT ownerRect;
    GetWindowRect(owner.dialog.GetSafeHwnd(), &ownerRect);
    // The child's place counts from the owner's client origin, below the title bar and inside the
    // border. The template's (18, 24) is 36 and 48 pixels, so an owner whose client area starts at
    // screen (100, 80) has the child at (136, 128).
    POINT ownerClient{0, 0};
    ClientToScreen(owner.dialog.GetSafeHwnd(), &ownerClient);
    RECT childRect;
    GetWindowRect(child.GetSafeHwnd(), &childRect);
    EXPECT_EQ(childRect.left, ownerClient.x + 18 * 2);
    EXPECT_EQ(childRect.top, ownerClient.y + 24 * 2);
}

TEST(Notifications, UserActionsReachTheMessageTable) {
    TestDialog dialog;
    // Typing notifies once per character, with the text so far, which is why "ab" logs two lines.
    // Gamma is reported as 2 because the list is sorted: alpha, Beta, Gamma.
    ScriptRun run = RunScript(dialog, "type 101 ab\n"
                                      "select 102 Gamma\n"
                                      "click 103\n"
                                      "click 106\n"
                                      "type 104 12\n"
                                      "key enter\n");
    // The streamed *run.error is evaluated only when the check fails, and then there is an error
    // to dereference.
    EXPECT_FALSE(run.error) << *run.error;
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{
                                 "EN_CHANGE 101 a",
                                 "EN_CHANGE 101 ab",
                                 "CBN_SELCHANGE 102 2",
                                 "BN_CLICKED 103 1",
                                 "BN_CLICKED 106",
                                 "EN_CHANGE 104 1",
                                 "EN_CHANGE 104 12",
                                 "OnOK",
                             }));
    EXPECT_EQ(dialog.checkSeenInHandler, 1); // toggled before it notified
}

TEST(Notifications, SettingFromCodeSendsNone) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    HWND h = dialog.GetSafeHwnd();
    dialog.list.SetCurSel(1);
    dialog.list.SelectString(-1, "g");
    SendMessage(GetDlgItem(h, 103), BM_SETCHECK, 1);
    SetDlgItemText(h, 101, "code");
    SetDlgItemText(h, 111, "code");
    tbkit::SetIntValue(GetDlgItem(h, 104), 7);
    // The new range of 10 to 20 deliberately excludes the 7 just set. The value must be neither
    // moved to 10 nor reported as a change.
    tbkit::SetIntRange(GetDlgItem(h, 104), 10, 20);
    // Lets Qt deliver whatever is queued first; a late notification would otherwise be missed by
    // the check for no events.
    QApplication::processEvents();
    EXPECT_TRUE(dialog.events.empty());
    int32_t value = 0;
    tbkit::GetIntValue(GetDlgItem(h, 104), &value);
    EXPECT_EQ(value, 7); // the program's value stays as it set it
}

TEST(Notifications, RangesPassTheIdAndUnhandledMessagesAreIgnored) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    HWND h = dialog.GetSafeHwnd();
    EXPECT_EQ(SendMessage(h, WM_USER + 11), 0);
    EXPECT_EQ(SendMessage(h, WM_USER + 12), 0);
    // WM_COMMAND carries the notification code in the high word of wParam and the control's id in
    // the low word. BN_CLICKED is 0, so this is plain 107; EN_CHANGE is 0x300, so the next one is
    // 0x0300006B.
    SendMessage(h, WM_COMMAND, (WPARAM(BN_CLICKED) << 16) | 107, 0);
    SendMessage(h, WM_COMMAND, (WPARAM(EN_CHANGE) << 16) | 107, 0); // no line for this code
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"BN_CLICKED 107"}));
}

// Posts from its initialisation, then paints; the handler notes whether the dialog was shown by
// then.
class PostingDialog : public TestDialog {
public:
    // Lies in the range from WM_USER up, which Windows leaves to a window class for its own
    // messages, so it cannot collide with a system message.
    static constexpr UINT posted = WM_USER + 40;
    bool OnInitDialog() override {
        TestDialog::OnInitDialog();
        EXPECT_TRUE(PostMessage(GetSafeHwnd(), posted));
        // Painting now lets Qt run, but delivers no posted message.
        UpdateWindow();
        return true;
    }
    // Notes the visibility at the moment of arrival, so that one event string tells both that the
    // message came and whether it came too early.
    void OnPosted() {
        events.push_back(IsWindowVisible(GetSafeHwnd()) ? "posted, shown" : "posted");
    }
    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
};

// Holds only the entry this class adds and links to the base class's map, through which the button
// and close handlers of TestDialog still work. Without the link, the events after the first in the
// test below would be lost.
const MessageMap PostingDialog::messageMap{{UserMessageEntry(posted, &PostingDialog::OnPosted)},
                                           &TestDialog::messageMap};

// The posted message must come before the script's first click. The second half destroys a dialog
// while its message is still waiting: the block ends before Qt runs again, so processEvents meets
// a message whose window and object are gone.
TEST(Notifications, APostedMessageArrivesOnceTheModalDialogIsShown) {
    PostingDialog dialog;
    ScriptRun run = RunScript(dialog, "click 106\nclose\n");
    EXPECT_FALSE(run.error) << *run.error;
    EXPECT_EQ(dialog.events,
              (std::vector<std::string>{"posted, shown", "BN_CLICKED 106", "OnClose"}));
    // A window gone before the loop turns gets nothing; a handle of none posts nothing.
    HWND gone = nullptr;
    {
        PostingDialog closed;
        ASSERT_TRUE(closed.Create());
        gone = closed.GetSafeHwnd();
        // Still empty although OnInitDialog has posted and painted: posting must never call the
        // handler directly.
        EXPECT_TRUE(closed.events.empty());
    }
    QApplication::processEvents();
    EXPECT_FALSE(PostMessage(gone, PostingDialog::posted));
}

TEST(Keys, EnterEscapeAndCloseReachOkCancelAndClose) {
    struct Case {
        const char* script;
        std::vector<std::string> events;
        int result;
    };
    // In the first case the Escape handler only logs and leaves the dialog open, so the Enter
    // after it still arrives and ends it with IDOK. The result -1 marks a script that runs out
    // while the dialog is still open.
    const Case cases[] = {
        {"key escape\nkey enter\n", {"OnCancel", "OnOK"}, IDOK},
        {"close\n", {"OnClose"}, IDCANCEL},
        // Enter on a focused push button clicks it instead.
        {"click 106\nkey enter\n", {"BN_CLICKED 106", "BN_CLICKED 106"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TestDialog dialog;
        ScriptRun run = RunScript(dialog, c.script);
        if (c.result == -1) {
            ASSERT_TRUE(run.error);
            EXPECT_NE(run.error->find("ended while dialog 500 waits"), std::string::npos);
        } else {
            EXPECT_FALSE(run.error) << *run.error;
        }
        EXPECT_EQ(dialog.events, c.events);
        EXPECT_EQ(run.result, c.result);
    }
}

// Uses a plain Dialog with no handlers of its own, so the closing is the base class's doing. The 2
// in the transcript is the value of IDCANCEL.
TEST(Keys, DefaultCloseIsCancel) {
    Dialog dialog(TestTemplate(), 903);
    ScriptRun run = RunScript(dialog, "close\n");
    EXPECT_FALSE(run.error);
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_EQ(run.transcript, (std::vector<std::string>{"dialog 903 open", "dialog 903 end 2"}));
}

TEST(Keys, MnemonicsClickButtonsAndLabelsMoveTheFocus) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
    HWND h = dialog.GetSafeHwnd();
    SetFocus(GetDlgItem(h, 1));
    ASSERT_EQ(GetDlgCtrlID(GetFocus()), 1);
    // Looks up the focus widget at each press, since an earlier mnemonic may have moved the focus.
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent e(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
    };
    press(Qt::Key_C, Qt::AltModifier, "c"); // the check box
    press(Qt::Key_B, Qt::NoModifier, "b");  // a plain letter on a button: Beep
    press(Qt::Key_N, Qt::AltModifier, "n"); // the label moves to the name field
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 101);
    press(Qt::Key_D, Qt::AltModifier, "d"); // the disabled button is passed over
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"BN_CLICKED 103 1"}));
    EXPECT_EQ(SendMessage(GetDlgItem(h, 103), BM_GETCHECK), 1);
}

// The test dialog with an item of its own in its system menu, as a program adds one.
class SystemMenuDialog : public TestDialog {
public:
    bool OnInitDialog() override {
        // The id has its low four bits clear, because Windows uses those bits of a WM_SYSCOMMAND
        // value for itself. It must match the id in the message map entry below, or the chosen
        // item reaches no handler.
        appended = AppendSystemMenuItem(GetSafeHwnd(), 0x10, "Restore &previous configuration...");
        return TestDialog::OnInitDialog();
    }
    void OnRestore() { events.push_back("WM_SYSCOMMAND 0x10"); }

    bool appended = false;
    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
};

const MessageMap SystemMenuDialog::messageMap({SysCommandEntry(0x10, &SystemMenuDialog::OnRestore)},
                                              &TestDialog::messageMap);

TEST(Keys, AltSpaceOpensTheSystemMenuWhoseLettersChooseItsItems) {
    SystemMenuDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(dialog.appended);
    HWND h = dialog.GetSafeHwnd();
    ShowWindow(h, SW_SHOW);
    SetFocus(GetDlgItem(h, 1));
    QStringList items;
    // Inside the menu's own loop: read its items, then press P as the user would.
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        for (QAction* action : popup->actions())
            items << action->text();
        QKeyEvent e(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, "p");
        QApplication::sendEvent(popup, &e);
    });
    // Should the menu not take the key, the test ends rather than waits.
    QTimer::singleShot(3000, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    QKeyEvent altSpace(QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier, " ");
    QApplication::sendEvent(QApplication::focusWidget(), &altSpace);
    // The empty strings are the separators; the appended item comes last, behind a separator of
    // its own.
    EXPECT_EQ(items, (QStringList{"&Move", "", "&Close\tAlt+F4", "",
                                  "Restore &previous configuration..."}));
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"WM_SYSCOMMAND 0x10"}));
    dialog.DestroyWindow();
}

TEST(Keys, TheScriptChoosesASystemMenuItemByItsLetter) {
    SystemMenuDialog dialog;
    // The capital P finds "&previous", so the letter's case does not matter. The second line
    // matches no item and ends the script with an error naming the line and the dialog, while the
    // first choice stays in the events.
    ScriptRun run = RunScript(dialog, "sysmenu P\nsysmenu x\n");
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"WM_SYSCOMMAND 0x10"}));
    ASSERT_TRUE(run.error);
    EXPECT_EQ(*run.error, "line 2: dialog 500 has no system menu item with the letter \"x\"");
    // A window without a system menu takes no item.
    TestDialog plain;
    ASSERT_TRUE(plain.Create());
    EXPECT_TRUE(AppendSystemMenuItem(plain.GetSafeHwnd(), 0x20, "&Other"));
    EXPECT_FALSE(AppendSystemMenuItem(GetDlgItem(plain.GetSafeHwnd(), 1), 0x20, "&Other"));
    plain.DestroyWindow();
}

TEST(Controls, ComboBoxSortsFindsAndSelects) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ComboBox& list = dialog.list;
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetLBText(0), "alpha"); // sorted without regard to case
    EXPECT_EQ(list.GetLBText(1), "Beta");
    EXPECT_EQ(list.GetLBTextLen(2), 5);
    EXPECT_EQ(list.GetLBTextLen(3), CB_ERR);
    EXPECT_EQ(list.GetCurSel(), CB_ERR);
    // Searches the whole list, as -1 means from the start, for an item beginning with the text in
    // any case: "GA" finds Gamma at 2.
    EXPECT_EQ(list.SelectString(-1, "GA"), 2);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(list.SelectString(-1, "x"), CB_ERR);
    EXPECT_EQ(list.GetCurSel(), 2); // unchanged
    // CB_ERR is the regular answer to clearing the selection with -1, not a sign of failure.
    EXPECT_EQ(list.SetCurSel(-1), CB_ERR);
    EXPECT_EQ(list.GetCurSel(), CB_ERR);
    EXPECT_EQ(list.SetCurSel(1), 1);
    // Aaron sorts before alpha and takes index 0, which moves the selected Beta from 1 to 2. The
    // selection has to follow the item, not the index.
    EXPECT_EQ(list.AddString("Aaron"), 0);
    EXPECT_EQ(list.GetCurSel(), 2); // the same item stays selected
    EXPECT_EQ(GetWindowText(list.GetSafeHwnd()), "Beta");
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurSel(), CB_ERR);
}

TEST(Controls, EditSubclassSeesCharactersFirstAndTheLimitHolds) {
    TestDialog dialog;
    ScriptRun run = RunScript(dialog, "type 101 ab.cdefghij\n"
                                      "type 101 x\\by\n"
                                      "key enter\n");
    EXPECT_FALSE(run.error) << *run.error;
    // The subclass records a character before anything can refuse it, so the '.', the surplus "ij"
    // and the backspace, written \b in the script, all appear here.
    EXPECT_EQ(dialog.name.seen, "ab.cdefghijx\by");
    // An accepted character logs one EN_CHANGE and the '.' logs none, so a to h fill the indexes 0
    // to 7.
    EXPECT_EQ(dialog.events[7], "EN_CHANGE 101 abcdefgh"); // the ninth character is refused
    EXPECT_EQ(dialog.events.back(), "OnOK");
    // The '.' beeped; the field's own refusal of "i" and "j" too.
    EXPECT_EQ(std::count(run.transcript.begin(), run.transcript.end(), "beep"), 3);
}

TEST(Controls, EditAnswersTheEditMessages) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    Edit plain;
    ASSERT_TRUE(plain.SubclassDlgItem(111, &dialog));
    plain.SetWindowText("hello");
    EXPECT_EQ(plain.LineLength(-1), 5);
    EXPECT_EQ(plain.GetWindowText(), "hello");
    plain.SetSel(0, 2);
    EXPECT_EQ(plain.LineLength(-1), 3); // the selected characters are not counted
    // Replaces just the selected "he", which turns "hello" into "Jllo".
    plain.ReplaceSel("J");
    EXPECT_EQ(plain.GetWindowText(), "Jllo");
    EXPECT_FALSE(plain.Attach(dialog.name.GetSafeHwnd())); // another object holds it
}

// An owner-drawn list: rows of 36 pixels in a colour per row, drawn through the GDI.
class StripedList : public ListBox {
public:
    int measured = 0;
    std::vector<UINT> actions;
    void MeasureItem(MEASUREITEMSTRUCT* record) override {
        ++measured;
        record->itemHeight = 36;
    }
    void DrawItem(DRAWITEMSTRUCT* record) override {
        actions.push_back(record->itemAction);
        // A brush is created for each row drawn and has to be deleted after use, or handles pile
        // up with repeated painting. The stock brush below belongs to the system and is not
        // deleted.
        HBRUSH brush = CreateSolidBrush(record->itemID % 2 ? RGB(255, 0, 0) : RGB(0, 0, 255));
        FillRect(record->hDC, &record->rcItem, brush);
        DeleteObject(brush);
        HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
        FrameRect(record->hDC, &record->rcItem, black);
    }
};

TEST(OwnerDraw, FixedListHasItsHeightFromTheFirstPaintAndDrawsThroughTheGdi) {
    for (uint32_t ownerDraw : {LBS_OWNERDRAWFIXED, LBS_OWNERDRAWVARIABLE}) {
        SCOPED_TRACE(ownerDraw);
        DialogTemplate t = MakeTemplate(
            0x80C800C0, 0, 0, 100, 160, "List",
            {{"LISTBOX", 200, "", 10, 10, 60, 144, 0x58220101 | ownerDraw | LBS_HASSTRINGS}});
        Dialog dialog(t, 904);
        ASSERT_TRUE(dialog.Create());
        StripedList list;
        ASSERT_TRUE(list.SubclassDlgItem(200, &dialog));
        for (int i = 0; i < 8; ++i)
            list.AddString("");
        // A fixed list asks for one height that serves all rows; a variable one asks for each of
        // the eight rows added. MeasureItem is reached only because the list was subclassed before
        // the strings were added.
        EXPECT_EQ(list.measured, ownerDraw == LBS_OWNERDRAWFIXED ? 1 : 8);
        EXPECT_EQ(list.GetItemHeight(0), 36);
        ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
        // Marks the whole list as needing paint and has it painted at once, so that the capture
        // below shows all rows drawn by DrawItem.
        list.InvalidateRect(nullptr, true);
        list.UpdateWindow();
        BitmapImage picture = CaptureWindow(list.GetSafeHwnd());
        ASSERT_EQ(picture.width, 120);
        // The template's 144 units make 288 pixels, exactly eight rows of 36, so the last row is
        // neither cut off nor followed by empty space.
        ASSERT_EQ(picture.height, 288);
        auto at = [&](int x, int y) { return picture.pixels[size_t(y * picture.width + x)]; };
        for (int row = 0; row < 8; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(at(0, row * 36), 0x000000u); // the frame's corner
            // Samples the middle of the row, well away from the frame. The captured pixels read as
            // 0xRRGGBB, so the red of odd rows is 0xFF0000, although a COLORREF keeps red in its
            // lowest byte.
            EXPECT_EQ(at(60, row * 36 + 18), row % 2 ? 0xFF0000u : 0x0000FFu);
            EXPECT_EQ(at(60, row * 36 + 35), 0x000000u); // bottom line of the frame
        }
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_FALSE(list.actions.empty());
        EXPECT_EQ(list.actions.front(), ODA_DRAWENTIRE);
        dialog.DestroyWindow();
    }
}

TEST(Modeless, CreateShowsWhenVisibleAndDestroyIsLogged) {
    automation::StartTranscript();
    {
        Dialog box(WaitBoxTemplate(), 3001);
        ASSERT_TRUE(box.Create());
        EXPECT_TRUE(IsWindowVisible(box.GetSafeHwnd()));
        Dialog hidden(TestTemplate(), 905);
        ASSERT_TRUE(hidden.Create());
        EXPECT_FALSE(IsWindowVisible(hidden.GetSafeHwnd()));
        HWND h = box.GetSafeHwnd();
        EXPECT_TRUE(box.DestroyWindow());
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(box.GetSafeHwnd(), nullptr);
    }
    EXPECT_EQ(automation::FinishScript(),
              (std::vector<std::string>{"dialog 3001 open", "dialog 905 open",
                                        "dialog 3001 destroyed", "dialog 905 destroyed"}));
}

// Keeps a child's handle beyond the life of its dialog. Calls on it must answer with a neutral
// value, 0, empty or false, instead of reaching freed memory.
TEST(Modeless, StaleHandlesFailSoftly) {
    HWND stale = nullptr;
    {
        TestDialog dialog;
        ASSERT_TRUE(dialog.Create());
        stale = dialog.GetDlgItem(102);
    }
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_EQ(SendMessage(stale, CB_GETCOUNT), 0);
    EXPECT_EQ(GetWindowText(stale), "");
    EXPECT_FALSE(EnableWindow(stale, false));
    // An object never bound to a window answers CB_ERR, which cannot be mistaken for an index,
    // whereas the raw message to a dead handle gives 0.
    ComboBox unbound;
    EXPECT_EQ(unbound.GetCurSel(), CB_ERR);
}

TEST(CtlColor, TheHandlersBrushPaintsTheControls) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
    QApplication::processEvents();
    BitmapImage label = CaptureWindow(dialog.GetDlgItem(106));
    // Stops the test when the capture is empty, before the first pixel is read.
    ASSERT_GT(label.width, 0);
    EXPECT_EQ(label.pixels[0], 0xC0C0C0u);
}

} // namespace
} // namespace win::testing

namespace win::testing {
namespace {

TEST(Keys, ArrowsMoveWithinAGroupOfButtons) {
    Shown shown(DriveGroupTemplate(), 2001);
    HWND h = shown.dialog.GetSafeHwnd();
    SetFocus(GetDlgItem(h, 2003));
    // Returns the control that has the focus after the key, so the checks form a chain: Right from
    // 2003 gives 2004, Down goes on to 2005 and Up comes back to 2004.
    auto press = [](Qt::Key key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
        return GetDlgCtrlID(GetFocus());
    };
    EXPECT_EQ(press(Qt::Key_Right), 2004);
    EXPECT_EQ(press(Qt::Key_Down), 2005);
    EXPECT_EQ(press(Qt::Key_Up), 2004);
    SetFocus(GetDlgItem(h, 2010));
    EXPECT_EQ(press(Qt::Key_Right), 2003); // the group wraps round; OK starts the next group
}

} // namespace
} // namespace win::testing
