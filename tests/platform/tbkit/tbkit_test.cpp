// The control kit: start-up order, classes only while started, the integer field and its
// notifications, the auto check box, the frames.
#include "platform/tbkit/tbkit.h"
#include "platform/win/automation/automation.h"
#include "platform/win/automation/capture.h"
#include "platform/win/user/app.h"
#include "platform/win/user/dialog.h"
#include "sample_templates.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>

namespace tbkit {
namespace {

using namespace win;
using win::testing::MakeTemplate;

// The kit's start-up state and call log outlive a test, so each test begins and ends with the kit
// shut down.
class Kit : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureWindowSystem();
        // Shutdown comes before ClearCallLog because it can write an entry of its own; the other
        // way round a test that compares the whole log could find a stray "Shutdown" at its start.
        Shutdown();
        ClearCallLog();
    }
    void TearDown() override { Shutdown(); }
};

DialogTemplate FieldTemplate() {
    // Both frames have the id -1, so they cannot be told apart by id. Their order here matters:
    // the frame test takes the first one it meets as the raised one.
    return MakeTemplate(0x80C800C0, 0, 0, 100, 60, "Kit",
                        {
                            {"tbInteger", 10, "", 4, 4, 26, 12, 0x50813000},
                            {"tbCheckBox", 11, "Box", 4, 20, 40, 10, 0x50010003},
                            {"tbImprint", -1, "", 0, 0, 100, 30, 0x50001481},
                            {"tbImprint", -1, "", 0, 30, 100, 30, 0x50001482},
                        });
}

class FieldDialog : public Dialog {
public:
    FieldDialog() : Dialog(FieldTemplate(), 600) {}
    std::vector<std::string> events;
    bool OnInitDialog() override {
        // These two calls raise no EN_CHANGE; the tests rely on events being empty once the dialog
        // is created.
        SetIntRange(GetDlgItem(10), 1, 81);
        SetIntValue(GetDlgItem(10), 21);
        SetupDialog(GetSafeHwnd());
        return true;
    }
    void OnValue() {
        // The -1 would appear in the recorded text if the read left v alone.
        int32_t v = -1;
        GetIntValue(GetDlgItem(10), &v);
        events.push_back("EN_CHANGE " + std::to_string(v));
        // Setting the value from inside the handler sends no further EN_CHANGE, so this does not
        // call itself again.
        if (v == 0)
            SetIntValue(GetDlgItem(10), 1); // as the program does with slot 0
    }
    void OnBox() {
        // The auto check box has already switched when the click is reported, so the first click
        // records 1 and the second 0.
        events.push_back("BN_CLICKED " +
                         std::to_string(win::SendMessage(GetDlgItem(11), BM_GETCHECK)));
    }
    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
};

const MessageMap FieldDialog::messageMap{
    CommandEntry(EN_CHANGE, 10, &FieldDialog::OnValue),
    CommandEntry(BN_CLICKED, 11, &FieldDialog::OnBox),
};

TEST_F(Kit, StartUpIsRecordedInOrderAndShutdownRemovesTheClasses) {
    FieldDialog before;
    EXPECT_EQ(before.DoModal(), -1); // the classes do not exist yet
    Startup(kProgramInstance);
    SelectOption(9);
    EXPECT_TRUE(IsStarted());
    EXPECT_EQ(SelectedOption(), 9);
    FieldDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.DestroyWindow();
    Shutdown();
    FieldDialog after;
    EXPECT_FALSE(after.Create());
    // Three dialogs were tried but one SetupDialog entry is expected: the ones before Startup and
    // after Shutdown leave nothing in the log. The 600 is the number FieldDialog hands to its
    // base.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Startup 32752", "SelectOption 9",
                                                   "SetupDialog 600", "Shutdown"}));
}

TEST_F(Kit, IntegerFieldKeepsTheValuesTheProgramSets) {
    Startup(kProgramInstance);
    FieldDialog dialog;
    ASSERT_TRUE(dialog.Create());
    HWND field = dialog.GetDlgItem(10);
    int32_t lower = 0, upper = 0, value = 0;
    ASSERT_TRUE(GetIntRange(field, &lower, &upper));
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 81);
    EXPECT_TRUE(GetIntValue(field, &value));
    EXPECT_EQ(value, 21);
    EXPECT_EQ(GetWindowText(field), "21");
    SetIntValue(field, 500); // outside the range: kept, the range limits typing only
    GetIntValue(field, &value);
    EXPECT_EQ(value, 500);
    EXPECT_EQ(GetWindowText(field), "500");
    // Narrowing the range does not pull the value in: it is still 500 with the range 0 to 0.
    SetIntRange(field, 0, 0);
    GetIntRange(field, &lower, &upper);
    EXPECT_EQ(upper, 0);
    GetIntValue(field, &value);
    EXPECT_EQ(value, 500);
    SetIntRange(field, -100000, 100000);
    // Cut to 16 bits, -70000 would come back as -4464.
    SetIntValue(field, -70000); // 32 bits, not 16
    GetIntValue(field, &value);
    EXPECT_EQ(value, -70000);
    // The check box is a valid window of another class, so the call reports failure by its result.
    EXPECT_FALSE(GetIntValue(dialog.GetDlgItem(11), &value)); // not an integer field
    EXPECT_TRUE(dialog.events.empty());
}

TEST_F(Kit, TypingNotifiesEachChangeOfTheValue) {
    Startup(kProgramInstance);
    FieldDialog dialog;
    // Each type command replaces what the field holds. "40x" gives 4 and 40, "99" gives 9, and "0"
    // gives 0, after which OnValue puts 1 there without an event. Clearing that 1 reads as 0
    // again, which is the fifth EN_CHANGE. The closing escape ends DoModal with IDCANCEL.
    automation::StartScript("type 10 40x\n" // x is refused
                            "type 10 99\n"  // 99 is above the range: the second 9 is refused
                            "type 10 0\n"   // below the range: typed, and the program sets 1
                            "clear 10\n"
                            "click 11\nclick 11\nkey escape\n");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    std::vector<std::string> transcript = automation::FinishScript();
    EXPECT_FALSE(automation::Error()) << *automation::Error();
    EXPECT_EQ(dialog.events,
              (std::vector<std::string>{"EN_CHANGE 4", "EN_CHANGE 40", "EN_CHANGE 9", "EN_CHANGE 0",
                                        "EN_CHANGE 0", "BN_CLICKED 1", "BN_CLICKED 0"}));
    // One beep for the x and one for the second 9: a refused key is heard but sends no
    // notification.
    EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "beep"), 2);
}

TEST_F(Kit, FramesAreRaisedOrSunkenByTheirStyle) {
    Startup(kProgramInstance);
    SelectOption(9);
    FieldDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
    QApplication::processEvents();
    // 0x1481 is raised (white top and left), 0x1482 sunken (grey top and left).
    std::vector<HWND> frames;
    // The children are walked in window order and picked by class, which keeps the template's
    // order: raised, then sunken.
    for (HWND h = GetWindow(dialog.GetSafeHwnd(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetClassName(h) == "tbImprint")
            frames.push_back(h);
    ASSERT_EQ(frames.size(), 2u);
    BitmapImage raised = CaptureWindow(frames[0]);
    BitmapImage sunken = CaptureWindow(frames[1]);
    ASSERT_GT(raised.width, 0);
    // The first pixel is the top left corner and the last one the bottom right, so each frame must
    // show its two colours at opposite ends.
    EXPECT_EQ(raised.pixels[0], 0xFFFFFFu);
    EXPECT_EQ(raised.pixels.back(), 0x808080u);
    EXPECT_EQ(sunken.pixels[0], 0x808080u);
    EXPECT_EQ(sunken.pixels.back(), 0xFFFFFFu);
}

} // namespace
} // namespace tbkit
