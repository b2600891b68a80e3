// Windows: handles, the functions every window answers, and Wnd, the object a program class
// derives from to take over a window (dialogs, subclassed controls, frame windows).
//
// A window is named by its HWND. Every function checks the handle first: a null or destroyed
// window makes the call do nothing and return 0 / false / an empty text. Messages sent to a
// window go to the Wnd object attached to it, if any (its WindowProc), else straight to the
// window's own class procedure.
#pragma once

#include "platform/win/user/messages.h"

#include <string>

namespace win {

using HDC = struct HDC__*;

// Sends a message and returns its result. The layer's control classes answer the CB_, LB_,
// EM_ and BM_ messages of messages.h and WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH; a message
// that a window does not handle (for example WM_USER + 11 sent to a dialog with no handler)
// is accepted and returns 0.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues a message and returns at once: the window gets it as if sent when the event loop next
// turns (a modal dialog's loop first turns once the dialog is shown); a window gone by then gets
// nothing. False when there is no event loop.
bool PostMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

bool IsWindow(HWND window);
// Adds an item after the last one of a top-level window's system menu (the system's
// AppendMenu(GetSystemMenu(window, FALSE), MF_STRING, id, text)), a separator before the
// program's first; text may hold an & mnemonic. Choosing it, with the mouse or by its letter
// while the menu is open (Alt+Space), sends WM_SYSCOMMAND with id, which should be a multiple of
// 16 below 0xF000. False for a window without a system menu.
bool AppendSystemMenuItem(HWND window, UINT id, const std::string& text);
// Enables or disables input to a window. Returns true when it was disabled before.
bool EnableWindow(HWND window, bool enable);
bool IsWindowEnabled(HWND window);
// SW_SHOW, SW_SHOWNORMAL, SW_SHOWMAXIMIZED (fills the screen) or SW_HIDE. Returns whether the
// window was visible before.
bool ShowWindow(HWND window, int command);
bool IsWindowVisible(HWND window);
// Paints what is invalid at once.
void UpdateWindow(HWND window);
// Marks a rectangle of the client area (null: all of it) for painting; with erase, the
// background is filled first. Nothing is drawn before the next UpdateWindow or event loop turn.
void InvalidateRect(HWND window, const RECT* rect, bool erase);
void SetWindowText(HWND window, const std::string& text);
std::string GetWindowText(HWND window);
int GetWindowTextLength(HWND window);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window); // -1 (0xFFFF as stored) for an unnamed control
void SetDlgItemText(HWND dialog, int id, const std::string& text);
std::string GetDlgItemText(HWND dialog, int id);
HWND GetParent(HWND window);
HWND SetFocus(HWND window); // returns the window that had the focus
HWND GetFocus();
bool DestroyWindow(HWND window);
// Client rectangle in client coordinates (left and top 0) and window rectangle on the screen.
bool GetClientRect(HWND window, RECT* rect);
bool GetWindowRect(HWND window, RECT* rect);
// The next (or previous) control after control in the dialog's tab order: the enabled, visible
// controls with WS_TABSTOP in template order, wrapping round. Null control: the first.
HWND GetNextDlgTabItem(HWND dialog, HWND control, bool previous);
// GW_CHILD: a dialog's first control in template order (the top of the z-order); GW_HWNDNEXT:
// the control after this one.
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_CHILD = 5;
HWND GetWindow(HWND window, UINT command);
// Client coordinates of window to screen coordinates and back.
bool ClientToScreen(HWND window, POINT* point);
bool ScreenToClient(HWND window, POINT* point);
// The class name as the template gave it: "STATIC", "BUTTON", "COMBOBOX", "tbInteger", ...
std::string GetClassName(HWND window);
uint32_t GetWindowStyle(HWND window);

// The object side of a window. A program class derived from Wnd (or from a control class)
// takes over an existing window with Attach or SubclassDlgItem: from then on the window's
// messages pass through the object's WindowProc, and owner-draw requests reach the object.
// An object takes over at most one window and lets it go when it is destroyed. Not copyable.
class Wnd {
public:
    Wnd();
    Wnd(const Wnd&) = delete;
    Wnd& operator=(const Wnd&) = delete;
    virtual ~Wnd();

    HWND GetSafeHwnd() const { return hwnd; }

    // Takes over a window. False when the handle is not a window or another object holds it.
    bool Attach(HWND window);
    bool SubclassDlgItem(int id, Wnd* parent);
    HWND Detach();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    bool ShowWindow(int command);
    void UpdateWindow();
    void InvalidateRect(const RECT* rect, bool erase);
    void Invalidate(bool erase = true) { InvalidateRect(nullptr, erase); }
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    HWND GetDlgItem(int id) const;
    void SetDlgItemText(int id, const std::string& text);
    std::string GetDlgItemText(int id) const;
    HWND GetParent() const;
    HWND SetFocus();
    bool GetClientRect(RECT* rect) const;

    // The window's messages, first. The default calls DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window class's own handling of a message.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Passes the message being handled now to the window class's own handling (from a
    // handler such as OnChar), with its original arguments.
    LRESULT Default();

    // Called by the layer when the window is destroyed while the object holds it.
    virtual void OnWindowDestroyed() {}

protected:
    HWND hwnd = nullptr;

private:
    friend class WindowAccess;
    UINT currentMessage = 0;
    WPARAM currentWParam = 0;
    LPARAM currentLParam = 0;
};

// A top-level window of the program's own (the setup frame, a backdrop): a caption bar when the
// style has WS_CAPTION, a client area that OnPaint draws.
class FrameWnd : public Wnd {
public:
    FrameWnd();
    ~FrameWnd() override;
    // Creates the window hidden at the given screen rectangle (null: a quarter of the screen).
    bool Create(const std::string& title, uint32_t style, const RECT* rect = nullptr);
    // Paints the client area; the default fills it with the dialog background colour.
    virtual void OnPaint(HDC dc, const RECT& client);
};

} // namespace win
