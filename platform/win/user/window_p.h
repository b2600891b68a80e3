// Inside the window layer: the record behind each HWND, the control class registry and the
// dialog-wide colours and fonts. Qt is allowed here; the program never includes this file.
#pragma once

#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_p.h"
#include "platform/win/gdi/qt_convert_p.h"
#include "platform/win/kernel/resource_types.h"
#include "platform/win/user/window.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace win::detail {

class WindowImpl;

// A widget's way back to its window record; cleared when the record goes first.
struct ImplLink {
    WindowImpl* impl = nullptr;
};

// The record of one window: its class, style and id, the widget that shows it, the program
// object attached to it, and the class's own window procedure.
class WindowImpl {
public:
    WindowImpl(std::string className, uint32_t style, int id);
    WindowImpl(const WindowImpl&) = delete;
    WindowImpl& operator=(const WindowImpl&) = delete;
    virtual ~WindowImpl();

    HWND handle = nullptr;
    std::string className;
    uint32_t style = 0;
    int id = -1;                  // as a 16-bit signed number: -1 for 0xFFFF
    WindowImpl* parent = nullptr; // the dialog of a control, the owner of a top-level window
    QPointer<QWidget> widget;     // the control, or the client area of a top-level window
    ImplLink* link = nullptr;     // the widget's back pointer
    Wnd* object = nullptr;        // the program object that took the window over
    bool enabled = true;

    // Colours from WM_CTLCOLOR (or the dialog defaults).
    QColor background;
    QColor textColour;
    QColor textBackground;

    virtual bool IsTopLevel() const { return false; }
    // The class's window procedure. The base answers the text messages.
    virtual LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void SetText(const std::string& text);
    virtual std::string Text() const { return text; }
    virtual UINT CtlColorType() const { return CTLCOLOR_STATIC; }
    // Applies a change of colours or enabled state to the widget.
    virtual void Refresh();
    virtual void SetEnabled(bool enable);

    // Keyboard and automation.
    virtual bool IsButton() const { return false; }     // clicked by its mnemonic and Enter
    virtual bool IsPushButton() const { return false; } // Enter clicks it when it has the focus
    virtual bool WantsCharacters() const { return false; }
    virtual bool TakesFocus() const { return (style & WS_TABSTOP) != 0; }
    virtual bool IsHelpButton() const { return false; } // F1 clicks it
    // After a program object took the window over.
    virtual void OnAttached() {}
    // Performs a user's click; false (with the reason) when the control cannot be clicked.
    virtual bool UserClick(std::string* reason);
    virtual bool UserSelect(const std::string& item, std::string* reason);
    virtual bool UserType(const std::string& ansi, std::string* reason);
    virtual bool UserClear(std::string* reason);
    // The & mnemonic of the text in lower case, 0 for none.
    char Mnemonic() const;

    // Sends the parent dialog WM_COMMAND with code and this control's id.
    void NotifyParent(uint16_t code);

protected:
    std::string text;
};

// Handle registry.
HWND Register(WindowImpl* window);
void Unregister(WindowImpl* window);
WindowImpl* FromHandle(HWND window);
std::vector<WindowImpl*> AllWindows();
std::vector<WindowImpl*> TopLevelWindows();
WindowImpl* FromWidget(const QWidget* widget); // the record of a widget or its nearest ancestor

// Sends a message to a window: through its attached object's WindowProc, else its class proc.
LRESULT Send(WindowImpl* window, UINT message, WPARAM wParam, LPARAM lParam);

// Control classes by name ("STATIC", "tbInteger", ...; compared without regard to case).
// The factory builds the record and its widget as a child of parentWidget.
using ControlFactory =
    std::function<std::unique_ptr<WindowImpl>(const DialogItemTemplate&, QWidget* parentWidget)>;
void RegisterControlClass(const std::string& name, ControlFactory factory);
void UnregisterControlClass(const std::string& name);
const ControlFactory* FindControlClass(const std::string& name);

// Dialog colours (SetDialogBkColor) and fonts.
QColor DialogBackground();
QColor DialogText();
// The font of a dialog template: DS_SETFONT with its face and size, else the System font.
QFont DialogFont(const DialogTemplate& dialogTemplate);

// Dialog units to pixels: base units 8 x 16.
inline int DluX(int x) {
    return x * 8 / 4;
}
inline int DluY(int y) {
    return y * 16 / 8;
}

// Makes a top-level widget the active window at once, so the focus can go into it.
void Activate(QWidget* window);

// The messages posted and not delivered yet, in order; WakeForPosted has the event loop deliver
// them at its next turn.
struct PostedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::deque<PostedMessage>& Posted();
void WakeForPosted();

// Held while the layer lets Qt run only to paint (UpdateWindow, a gauge): the messages posted
// with PostMessage wait meanwhile, as they wait for the message loop, and are delivered once
// the program returns to an event loop.
class PaintOnly {
public:
    PaintOnly();
    ~PaintOnly();
    PaintOnly(const PaintOnly&) = delete;
    PaintOnly& operator=(const PaintOnly&) = delete;
};

} // namespace win::detail
