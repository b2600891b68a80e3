// Dialogs built from templates, modal and modeless, and the message table that binds control
// notifications and window messages to a dialog class's handlers.
//
// A dialog is built from its template in the resource library (by number, through the resource
// handle) or from a template value. Each control of the template becomes a window of its class
// (STATIC, BUTTON, COMBOBOX, LISTBOX, EDIT and every class registered with the layer, such as
// the control kit's); template order is creation, z-order and tab order. Dialog base units are
// 8 x 16 pixels: x * 8 / 4 and y * 16 / 8. The dialog sits at the template position relative to
// its parent's client area (the screen when there is none).
//
// Keys: Enter sends IDOK (or clicks the push button that has the focus), Escape sends IDCANCEL,
// Tab and Shift+Tab move between tab stops, arrows within a group, Alt+letter (or the letter
// alone when the focus is on a button) reaches the control whose text has that & mnemonic; a
// static text's mnemonic moves the focus to the next tab stop after it. The close item of the
// system menu and the window manager's close send WM_CLOSE.
#pragma once

#include "platform/win/gdi/gdi.h"
#include "platform/win/kernel/resource_types.h"
#include "platform/win/user/window.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace win {

// One line of a message table. Build lines with the functions below.
struct MessageEntry {
    enum class Kind { Command, CommandRange, Close, CtlColor, SysCommand, Message };
    Kind kind = Kind::Command;
    uint16_t code = 0; // notification code
    int firstId = 0;   // control id, or the first of a range
    int lastId = 0;
    std::function<void(Wnd&, int id)> command;
    std::function<HBRUSH(Wnd&, HDC, HWND, UINT)> ctlColor;
};

// A dialog class's table, searched in order; the first line that matches handles the message.
// A derived class may name its base class's table as base: it is searched after its own.
class MessageMap {
public:
    MessageMap(std::initializer_list<MessageEntry> entries, const MessageMap* base = nullptr);
    const std::vector<MessageEntry>& Entries() const { return entries; }
    const MessageMap* Base() const { return base; }

private:
    std::vector<MessageEntry> entries;
    const MessageMap* base;
};

// (code, id) -> handler().
template <class D> MessageEntry CommandEntry(uint16_t code, int id, void (D::*handler)()) {
    MessageEntry e;
    e.kind = MessageEntry::Kind::Command;
    e.code = code;
    e.firstId = e.lastId = id;
    e.command = [handler](Wnd& w, int) { (static_cast<D&>(w).*handler)(); };
    return e;
}

// (code, any id from first to last) -> handler(id).
template <class D>
MessageEntry CommandRangeEntry(uint16_t code, int firstId, int lastId, void (D::*handler)(int)) {
    MessageEntry e;
    e.kind = MessageEntry::Kind::CommandRange;
    e.code = code;
    e.firstId = firstId;
    e.lastId = lastId;
    e.command = [handler](Wnd& w, int id) { (static_cast<D&>(w).*handler)(id); };
    return e;
}

// WM_CLOSE -> handler() (usually the virtual OnClose).
template <class D> MessageEntry CloseEntry(void (D::*handler)()) {
    MessageEntry e;
    e.kind = MessageEntry::Kind::Close;
    e.command = [handler](Wnd& w, int) { (static_cast<D&>(w).*handler)(); };
    return e;
}

// WM_SYSCOMMAND with the id of a system menu item the program added -> handler().
template <class D> MessageEntry SysCommandEntry(int id, void (D::*handler)()) {
    MessageEntry e;
    e.kind = MessageEntry::Kind::SysCommand;
    e.firstId = e.lastId = id;
    e.command = [handler](Wnd& w, int) { (static_cast<D&>(w).*handler)(); };
    return e;
}

// A message of the program's own (WM_USER and above, usually posted) -> handler().
template <class D> MessageEntry UserMessageEntry(UINT message, void (D::*handler)()) {
    MessageEntry e;
    e.kind = MessageEntry::Kind::Message;
    e.firstId = e.lastId = int(message);
    e.command = [handler](Wnd& w, int) { (static_cast<D&>(w).*handler)(); };
    return e;
}

// WM_CTLCOLOR -> handler(dc, control, control type) for the dialog itself (CTLCOLOR_DLG) and
// each of its controls. The handler may set the dc's background and text colours; the brush it
// returns paints the window's background, and the dc's colours its text. A null brush keeps the
// dialog colours of SetDialogBkColor.
template <class D> MessageEntry CtlColorEntry(HBRUSH (D::*handler)(HDC, HWND, UINT)) {
    MessageEntry e;
    e.kind = MessageEntry::Kind::CtlColor;
    e.ctlColor = [handler](Wnd& w, HDC dc, HWND control, UINT type) {
        return (static_cast<D&>(w).*handler)(dc, control, type);
    };
    return e;
}

// The background and text colours of every dialog and message box of the program.
// The default is light grey RGB(192,192,192) with black text.
void SetDialogBkColor(COLORREF background, COLORREF text);

class Dialog : public Wnd {
public:
    // A dialog on template number templateId of the resource library.
    explicit Dialog(uint16_t templateId, HWND parent = nullptr);
    // A dialog on a template value; templateId names it in the automation transcript.
    Dialog(DialogTemplate dialogTemplate, uint16_t templateId, HWND parent = nullptr);
    ~Dialog() override;

    // Builds the window, calls OnInitDialog, shows the dialog and runs until EndDialog; returns
    // EndDialog's result. The parent is disabled meanwhile. -1 when the template cannot be found
    // or names a control class that is not registered (nothing is shown then).
    int DoModal();
    // Builds the window without a modal loop and calls OnInitDialog; shown at once when the
    // template has WS_VISIBLE. False on the failures of DoModal.
    bool Create(HWND parent = nullptr);
    bool DestroyWindow();
    // Ends the modal loop with result (hides the window). Allowed inside OnInitDialog: the
    // dialog is then never shown.
    void EndDialog(int result);

    // Before the dialog is shown. Return true to put the focus on the first tab stop, false
    // when the dialog set the focus itself (or ended itself).
    virtual bool OnInitDialog();
    virtual void OnOK();     // EndDialog(IDOK)
    virtual void OnCancel(); // EndDialog(IDCANCEL)
    virtual void OnClose();  // OnCancel()

    uint16_t TemplateId() const { return templateId; }
    const DialogTemplate* Template() const;

    // The empty table of the base; a derived class declares its own static table and returns
    // it from GetMessageMap.
    static const MessageMap messageMap;
    virtual const MessageMap* GetMessageMap() const { return &messageMap; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowDestroyed() override;

    struct State;

private:
    bool Build(HWND parent);
    void OnCommand(uint16_t code, int id);

    uint16_t templateId;
    HWND parentWindow;
    std::unique_ptr<State> state;
};

} // namespace win
