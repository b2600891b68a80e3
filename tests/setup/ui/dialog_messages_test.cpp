// What the dialogs answer the window layer: the light grey of WM_CTLCOLOR, and the group name
// field's two notifications to its parent.
#include "setup/ui/changer_setup_dialog.h"
#include "setup/ui/drive_group_dialog.h"
#include "setup/ui/group_name_edit.h"

#include "tests/support/program_environment.h"

#include "platform/win/automation/automation.h"
#include "platform/win/automation/capture.h"
#include "platform/win/gdi/gdi.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

class DialogMessagesTest : public ::testing::Test {
protected:
    test_support::ProgramEnvironment program;
};

// Every control type and the dialog itself get the light grey text background and the stock
// light grey brush.
template <class D> void ExpectLightGrey(D& dialog) {
    const win::HBRUSH grey = static_cast<win::HBRUSH>(win::GetStockObject(win::LTGRAY_BRUSH));
    for (win::UINT type = win::CTLCOLOR_MSGBOX; type <= win::CTLCOLOR_STATIC; ++type) {
        SCOPED_TRACE(type);
        const win::HDC dc = win::CreateCompatibleDC(nullptr);
        win::SetBkColor(dc, win::RGB(0, 0, 255));
        EXPECT_EQ(grey, dialog.OnCtlColor(dc, nullptr, type));
        EXPECT_EQ(win::RGB(192, 192, 192), win::GetBkColor(dc));
        win::DeleteDC(dc);
    }
}

// Keeps a picture of the group label when the dialog ends.
class PaintedDriveGroupDialog : public DriveGroupDialog {
public:
    PaintedDriveGroupDialog() : DriveGroupDialog("TAPES", nullptr) {}
    void OnOK() override {
        label = win::CaptureWindow(GetDlgItem(2001));
        DriveGroupDialog::OnOK();
    }
    win::BitmapImage label;
};

// The Changer Setup dialog's template with one group name field taken over, as the dialog does,
// and the messages the field sends its parent recorded.
class GroupFieldDialog : public win::Dialog {
public:
    GroupFieldDialog() : win::Dialog(1001) {}
    bool OnInitDialog() override {
        field.SubclassDlgItem(1018, this);
        field.SetMaxLength(3);
        field.SetRejectedChars(" ./*-;");
        return true;
    }
    win::LRESULT WindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) override {
        if (message == win::WM_USER + 11 || message == win::WM_USER + 12)
            notes.push_back(message == win::WM_USER + 11 ? "name " + field.GetWindowText()
                                                         : "no name");
        return win::Dialog::WindowProc(message, wParam, lParam);
    }
    void OnOK() override { EndDialog(1); }
    void OnCancel() override { EndDialog(2); }

    GroupNameEdit field;
    Strings notes;
};

} // namespace

TEST_F(DialogMessagesTest, BothDialogsAnswerLightGrey) {
    DriveGroupDialog drives("TAPES", nullptr);
    ExpectLightGrey(drives);
    ChangerSetupDialog setup(nullptr);
    ExpectLightGrey(setup);
}

TEST_F(DialogMessagesTest, TheGreyPaintsTheDriveGroupDialog) {
    PaintedDriveGroupDialog dialog;
    win::automation::StartScript("click 2003\nclick 1\n");
    EXPECT_EQ(1, dialog.DoModal());
    win::automation::FinishScript();
    ASSERT_GT(dialog.label.width, 0);
    EXPECT_EQ(0xC0C0C0u, dialog.label.pixels.back()); // the label's background, right bottom
}

TEST_F(DialogMessagesTest, TheGroupNameFieldTellsItsParentWhetherItHoldsAName) {
    GroupFieldDialog dialog;
    // A rejected character sends nothing; a fourth character is refused by the field but still
    // reported; deleting down to nothing reports no name. Each "type" starts on an empty field.
    win::automation::StartScript("type 1018 A B.\ntype 1018 ABCD\ntype 1018 X\\b\nkey escape\n");
    EXPECT_EQ(2, dialog.DoModal());
    EXPECT_EQ("", win::automation::Error().value_or(""));
    win::automation::FinishScript();
    EXPECT_EQ((Strings{"name A", "name AB", "name A", "name AB", "name ABC", "name ABC", "name X",
                       "no name"}),
              dialog.notes);
}
