// A small dialog of every control class with a message table that records what reaches it:
// the window tests run it in-process, the scripted_dialog program as a whole program.
#pragma once

#include "platform/tbkit/tbkit.h"
#include "platform/win/user/app.h"
#include "platform/win/user/controls.h"
#include "platform/win/user/dialog.h"
#include "platform/win/user/help.h"
#include "platform/win/user/message_box.h"
#include "tests/platform/win/sample_templates.h"

#include <string>
#include <vector>

namespace win::testing {

// Provides a dialog whose handlers append a line to an events list, so that a test can work the
// controls and then compare what arrived and in which order. TestTemplate lays out the controls,
// OnInitDialog ties member objects to two of them and sets starting values, and the message map
// routes notifications to handlers by code and control id. A control's id therefore has to agree
// between the template, OnInitDialog, the handlers and the map.
inline constexpr uint16_t kTestDialogId = 500;

inline DialogTemplate TestTemplate() {
    return MakeTemplate(0x80C800C0, 10, 10, 200, 120, "Test",
                        {
                            {"STATIC", -1, "&Name", 4, 4, 30, 8, 0x50020000},
                            {"tbEdit", 101, "", 40, 2, 60, 12, 0x50810008},
                            {"COMBOBOX", 102, "", 40, 16, 60, 50, 0x50210103},
                            {"tbCheckBox", 103, "&Check", 4, 32, 60, 10, 0x50010003},
                            {"tbInteger", 104, "", 70, 32, 30, 12, 0x50813000},
                            {"BUTTON", 105, "&Ask", 4, 50, 40, 14, 0x50010000},
                            {"BUTTON", 106, "&Go", 50, 50, 40, 14, 0x50010000},
                            {"BUTTON", 107, "&Disabled", 4, 68, 40, 14, 0x58010000},
                            {"tbSuperBtn", 1, "OK", 4, 86, 40, 14, 0x50030002},
                            {"BUTTON", 108, "&Help", 50, 86, 40, 14, 0x50010000},
                            {"BUTTON", 109, "&Beep", 96, 86, 40, 14, 0x50010000},
                            {"BUTTON", 110, "&Fatal", 142, 86, 40, 14, 0x50010000},
                            {"EDIT", 111, "", 110, 2, 60, 12, 0x50810000},
                            {"tbImprint", -1, "", 0, 0, 200, 120, 0x50001481},
                        },
                        "System", 10);
}

// Refuses '.' and records each character it sees before the field does.
class CheckedEdit : public Edit {
public:
    // Refused characters are kept too: typing a.b leaves "a.b" here, although the base class is
    // never given the dot.
    std::string seen;
    void OnChar(UINT character, UINT repeat, UINT flags) override {
        seen += char(character);
        if (character == '.') {
            MessageBeep(UINT(-1));
            // Leaving before the call to Edit::OnChar is what refuses the character.
            return;
        }
        Edit::OnChar(character, repeat, flags);
    }
};

class TestDialog : public Dialog {
public:
    explicit TestDialog(HWND parent = nullptr) : Dialog(TestTemplate(), kTestDialogId, parent) {}

    std::vector<std::string> events;
    CheckedEdit name;
    ComboBox list;
    // Stays -1 until OnCheck runs, then holds the state the box reported during the notification,
    // which shows whether it had already changed by then.
    int checkSeenInHandler = -1;
    // Set to false, it keeps the dialog open on a close request, which is still recorded.
    bool closeEndsDialog = true;

    bool OnInitDialog() override {
        // Attaching comes first, because LimitText and AddString need the control's window.
        name.SubclassDlgItem(101, this);
        name.LimitText(8);
        list.SubclassDlgItem(102, this);
        list.AddString("Beta");
        list.AddString("alpha");
        list.AddString("Gamma");
        // The range is set before the value, and 5 lies within it.
        tbkit::SetIntRange(GetDlgItem(104), 0, 50);
        tbkit::SetIntValue(GetDlgItem(104), 5);
        tbkit::SetupDialog(GetSafeHwnd());
        return true;
    }

    void OnName() { events.push_back("EN_CHANGE 101 " + GetDlgItemText(101)); }
    // Records a position in the list, not the text; -1 means that nothing is selected.
    void OnList() { events.push_back("CBN_SELCHANGE 102 " + std::to_string(list.GetCurSel())); }
    void OnCheck() {
        checkSeenInHandler = int(win::SendMessage(GetDlgItem(103), BM_GETCHECK));
        events.push_back("BN_CLICKED 103 " + std::to_string(checkSeenInHandler));
    }
    void OnNumber() {
        int32_t v = 0;
        tbkit::GetIntValue(GetDlgItem(104), &v);
        events.push_back("EN_CHANGE 104 " + std::to_string(v));
    }
    void OnAsk() {
        // The event is added only after the box closes, so anything recorded meanwhile stands
        // before it. Yes gives "asked 6" and the caption "yes" on button 106; any other answer
        // gives "no".
        int answer = MessageBox(GetSafeHwnd(), "Really?\nSure?", "Test", 0x24);
        events.push_back("asked " + std::to_string(answer));
        SetDlgItemText(106, answer == IDYES ? "yes" : "no");
    }
    void OnButton(int id) { events.push_back("BN_CLICKED " + std::to_string(id)); }
    void OnHelpButton() { WinHelp(GetSafeHwnd(), "setup.hlp", HELP_CONTEXT, 3); }
    void OnBeep() { MessageBeep(UINT(-1)); }
    void OnFatal() {
        MessageBox(nullptr, "Failed !", "Test", 0x2010);
        // Ends the whole process, so a test that runs the dialog in-process would end with it.
        ExitProcess(0);
    }
    void OnOK() override {
        events.push_back("OnOK");
        EndDialog(IDOK);
    }
    // Does not end the dialog, unlike OnOK and OnClose.
    void OnCancel() override { events.push_back("OnCancel"); }
    void OnClose() override {
        events.push_back("OnClose");
        if (closeEndsDialog)
            EndDialog(IDCANCEL);
    }
    // The text background matches the light gray brush, so labels show no box of another colour. A
    // stock brush needs no deleting.
    HBRUSH OnCtlColor(HDC dc, HWND, UINT) {
        SetBkColor(dc, RGB(192, 192, 192));
        return HBRUSH(GetStockObject(LTGRAY_BRUSH));
    }

    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
};

// Being inline, the map can be defined in a header that several sources include. OnOK and OnCancel
// work as overrides and have no entry; 106 and 107 share a range entry, which passes the id to
// OnButton.
inline const MessageMap TestDialog::messageMap{
    CtlColorEntry(&TestDialog::OnCtlColor),
    CloseEntry(&TestDialog::OnClose),
    CommandEntry(EN_CHANGE, 101, &TestDialog::OnName),
    CommandEntry(CBN_SELCHANGE, 102, &TestDialog::OnList),
    CommandEntry(BN_CLICKED, 103, &TestDialog::OnCheck),
    CommandEntry(EN_CHANGE, 104, &TestDialog::OnNumber),
    CommandEntry(BN_CLICKED, 105, &TestDialog::OnAsk),
    CommandEntry(BN_CLICKED, 108, &TestDialog::OnHelpButton),
    CommandEntry(BN_CLICKED, 109, &TestDialog::OnBeep),
    CommandEntry(BN_CLICKED, 110, &TestDialog::OnFatal),
    CommandRangeEntry(BN_CLICKED, 106, 107, &TestDialog::OnButton),
};

} // namespace win::testing
