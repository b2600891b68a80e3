// Window records and handles, the functions every window answers, and the Wnd object.
#include "platform/win/user/window.h"

#include "platform/win/kernel/no_case.h"
#include "platform/win/user/toplevel_p.h"
#include "platform/win/user/unhandled_message_p.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <unordered_map>

namespace win {

// Lets the layer save and restore the message an object is handling, for Default().
class WindowAccess {
public:
    // Every message to an attached object passes through here. A handler may send the same object
    // another message before it finishes, so the outer values are kept on the stack: if
    // WM_COMMAND's handler sends the object WM_SETTEXT, a later Default() in that handler still
    // passes on WM_COMMAND. The object must outlive its own WindowProc call, as its fields are
    // written back afterwards.
    static LRESULT Call(Wnd* object, UINT message, WPARAM wParam, LPARAM lParam) {
        UINT savedMessage = object->currentMessage;
        WPARAM savedW = object->currentWParam;
        LPARAM savedL = object->currentLParam;
        object->currentMessage = message;
        object->currentWParam = wParam;
        object->currentLParam = lParam;
        LRESULT result = object->WindowProc(message, wParam, lParam);
        object->currentMessage = savedMessage;
        object->currentWParam = savedW;
        object->currentLParam = savedL;
        return result;
    }
    // The handle is cleared first, so OnWindowDestroyed runs on an object that already has no
    // window.
    static void Release(Wnd* object) {
        object->hwnd = nullptr;
        object->OnWindowDestroyed();
    }
};

namespace detail {

namespace {

// Built on first use, so a call during another file's static initialisation finds it ready. The
// table does not own the records.
std::unordered_map<uintptr_t, WindowImpl*>& Handles() {
    static std::unordered_map<uintptr_t, WindowImpl*> handles;
    return handles;
}
// Creation order, so that lists of windows come out stable.
std::vector<WindowImpl*>& Order() {
    // GetDlgItem, GetWindow and the tab order all follow this order too.
    static std::vector<WindowImpl*> order;
    return order;
}
uintptr_t nextHandle = 0x1000;

// Keys are lower-case; the three functions that use the table convert the name first.
std::map<std::string, ControlFactory>& Classes() {
    static std::map<std::string, ControlFactory> classes;
    return classes;
}

COLORREF dialogBackground = RGB(192, 192, 192);
COLORREF dialogText = RGB(0, 0, 0);

} // namespace

// The id is cut to 16 signed bits, so 65535 is kept as -1. From here on the enabled member is the
// truth about WS_DISABLED; the style bit is not updated with it.
WindowImpl::WindowImpl(std::string className, uint32_t style, int id)
    : className(std::move(className)), style(style), id(int16_t(id)),
      enabled((style & WS_DISABLED) == 0) {
    background = DialogBackground();
    textColour = DialogText();
    textBackground = DialogBackground();
    // From here the handle resolves, although a derived class's constructor has not yet run its
    // body.
    Register(this);
}

// The widget's link is cut first, so that FromWidget passes over a widget that outlives its
// record. The object pointer is cleared before Release, so messages sent from OnWindowDestroyed no
// longer go to the object. The handle leaves the table last and still resolves during that call.
WindowImpl::~WindowImpl() {
    if (link)
        link->impl = nullptr;
    if (object) {
        Wnd* o = object;
        object = nullptr;
        WindowAccess::Release(o);
    }
    Unregister(this);
}

// The end of a message's route: Send comes here directly for a window without an object, and
// DefWindowProc comes here for one with an object.
LRESULT WindowImpl::ClassProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        SetText(lParam ? reinterpret_cast<const char*>(lParam) : "");
        return 1;
    case WM_GETTEXT: {
        std::string t = Text();
        char* buffer = reinterpret_cast<char*>(lParam);
        // A size of 0 must be turned away before the subtraction below, which would wrap to a huge
        // count. The size includes the closing zero: "Hello" with wParam 4 copies min(5, 3) = 3
        // characters, writes "Hel" and the zero, and returns 3.
        if (!buffer || wParam == 0)
            return 0;
        size_t n = std::min<size_t>(t.size(), wParam - 1);
        std::copy_n(t.data(), n, buffer);
        buffer[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(Text().size());
    // The system's notifications: a window may leave them to the default, which does nothing.
    case WM_DESTROY:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_PAINT:
    case WM_CLOSE:
    case WM_CTLCOLOR:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_INITDIALOG:
    case WM_COMMAND:
        return 0;
    default:
        ReportUnhandledMessage(message, className, id);
        return 0;
    }
}

void WindowImpl::SetText(const std::string& newText) {
    text = newText;
    Refresh();
}

void WindowImpl::Refresh() {
    if (widget)
        widget->update();
}

// The window hears of a disabled control before Qt disables the widget, because Qt itself takes
// the focus from a disabled widget and the window could no longer tell who had it. When enabling,
// the widget goes first, since a disabled one cannot accept the focus back.
void WindowImpl::SetEnabled(bool enable) {
    enabled = enable;
    auto* top = dynamic_cast<TopLevelImpl*>(parent);
    if (top && !enable)
        top->ControlDisabled(this);
    if (widget)
        widget->setEnabled(enable);
    if (top && enable)
        top->ControlEnabled(this);
}

// This and the next three are the answers of a window that does not support the action: they
// change nothing, return false and write the explanation to reason, which must not be null.
bool WindowImpl::UserClick(std::string* reason) {
    *reason = "control " + std::to_string(id) + " is not a button";
    return false;
}
bool WindowImpl::UserSelect(const std::string&, std::string* reason) {
    *reason = "control " + std::to_string(id) + " is not a combo box";
    return false;
}
bool WindowImpl::UserType(const std::string&, std::string* reason) {
    *reason = "control " + std::to_string(id) + " is not an edit field";
    return false;
}
bool WindowImpl::UserClear(std::string* reason) {
    *reason = "control " + std::to_string(id) + " is not an edit field";
    return false;
}

// Finds the letter after the first single &, in lower case, or 0 if there is none. A doubled &&
// stands for a literal & and is skipped as a pair: "Save && E&xit" gives 'x'. A lone & at the very
// end has no letter and is ignored. The loop compares i + 1 with the size, so empty text does not
// wrap below zero.
char WindowImpl::Mnemonic() const {
    const std::string t = Text();
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] == '&') {
            if (t[i + 1] == '&') {
                ++i;
                continue;
            }
            return char(std::tolower(static_cast<unsigned char>(t[i + 1])));
        }
    }
    return 0;
}

// Packs the code into the high word and the id into the low word: code 1 from control 100 gives
// 0x00010064. The id is cast to unsigned first, because a negative one such as -1 would otherwise
// spread its sign bits over the code.
void WindowImpl::NotifyParent(uint16_t code) {
    if (!parent)
        return;
    WPARAM w = (WPARAM(code) << 16) | uint16_t(id);
    Send(parent, WM_COMMAND, w, reinterpret_cast<LPARAM>(handle));
}

// Handles only count upwards (0x1000, 0x1004, ...) and are not reused, so a stale handle cannot
// reach a newer window.
HWND Register(WindowImpl* window) {
    uintptr_t value = nextHandle;
    nextHandle += 4;
    window->handle = reinterpret_cast<HWND>(value);
    Handles()[value] = window;
    Order().push_back(window);
    return window->handle;
}

void Unregister(WindowImpl* window) {
    Handles().erase(reinterpret_cast<uintptr_t>(window->handle));
    auto& order = Order();
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
}

// The handle is only looked up as a number and never dereferenced, so null or the handle of a
// destroyed window gives null.
WindowImpl* FromHandle(HWND window) {
    auto& handles = Handles();
    auto it = handles.find(reinterpret_cast<uintptr_t>(window));
    return it == handles.end() ? nullptr : it->second;
}

// Returns a copy, so windows may come and go while a caller loops over it; a pointer in the copy
// is still dead once its window is destroyed.
std::vector<WindowImpl*> AllWindows() {
    return Order();
}

std::vector<WindowImpl*> TopLevelWindows() {
    std::vector<WindowImpl*> result;
    for (WindowImpl* w : Order())
        if (w->IsTopLevel())
            result.push_back(w);
    return result;
}

// Climbs from the widget to the nearest ancestor tied to a live record, so a plain child widget
// inside a control counts as that control. Links whose record is gone are passed over.
WindowImpl* FromWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* link = dynamic_cast<const ImplLink*>(w))
            if (link->impl)
                return link->impl;
    }
    return nullptr;
}

// An attached object sees the message before the class does, and decides whether the class sees it
// at all. A null window, as FromHandle gives for a stale handle, answers 0.
LRESULT Send(WindowImpl* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window)
        return 0;
    if (window->object)
        return WindowAccess::Call(window->object, message, wParam, lParam);
    return window->ClassProc(message, wParam, lParam);
}

// Registering a name again, in any letter case, replaces its factory.
void RegisterControlClass(const std::string& name, ControlFactory factory) {
    Classes()[LowerAscii(name)] = std::move(factory);
}

void UnregisterControlClass(const std::string& name) {
    Classes().erase(LowerAscii(name));
}

// The pointer refers into the table and holds until the class is unregistered.
const ControlFactory* FindControlClass(const std::string& name) {
    auto& classes = Classes();
    auto it = classes.find(LowerAscii(name));
    return it == classes.end() ? nullptr : &it->second;
}

QColor DialogBackground() {
    return ToQColor(dialogBackground);
}
QColor DialogText() {
    return ToQColor(dialogText);
}

// Without DS_SETFONT, or with the face "System" or an empty one, the system font is used and the
// template's size is ignored. Otherwise points become whole pixels, rounded down: 8 points give 8
// * 96 / 72 = 10. The lower bound of 1 is there because Qt rejects a pixel size of 0 or less.
QFont DialogFont(const DialogTemplate& t) {
    if ((t.style & DS_SETFONT) == 0)
        return SystemFont();
    std::string face = LowerAscii(t.faceName);
    if (face == "system" || face.empty())
        return SystemFont();
    QFont font(ToQString(t.faceName));
    // Points at 96 pixels per inch, the VGA's logical resolution.
    font.setPixelSize(std::max(1, t.pointSize * 96 / 72));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

namespace {

// A count rather than a flag, because PaintOnly scopes can nest.
int paintOnlyDepth = 0;

} // namespace

std::deque<PostedMessage>& Posted() {
    static std::deque<PostedMessage> queue;
    return queue;
}

// Delivers the posted messages, in order, unless the layer is only painting.
void DeliverPosted() {
    // Each message is copied and removed before it is sent. Its handler may run a message loop of
    // its own, which can enter this function again; the message must then be gone from the queue,
    // or it would be delivered twice. Messages posted by a handler join the end and are delivered
    // in the same loop.
    auto& queue = Posted();
    while (paintOnlyDepth == 0 && !queue.empty()) {
        const PostedMessage posted = queue.front();
        queue.pop_front();
        // Handles are never given twice, so a window destroyed meanwhile is found by none.
        Send(FromHandle(posted.window), posted.message, posted.wParam, posted.lParam);
    }
}

// The call is queued, so delivery waits until Qt next processes events. Several wake-ups do no
// harm: the first empties the queue and the others find nothing.
void WakeForPosted() {
    if (qApp)
        QMetaObject::invokeMethod(qApp, &DeliverPosted, Qt::QueuedConnection);
}

PaintOnly::PaintOnly() {
    ++paintOnlyDepth;
}

// A wake-up that ran during painting was used up without delivering anything, so the outermost
// scope must ask for another or the messages would stay in the queue.
PaintOnly::~PaintOnly() {
    if (--paintOnlyDepth == 0 && !Posted().empty())
        WakeForPosted();
}

// activateWindow only asks the window system; setActiveWindow makes Qt treat the window as active
// at once, without waiting for the reply.
void Activate(QWidget* window) {
    if (!window || !window->isVisible())
        return;
    window->activateWindow();
    QApplication::setActiveWindow(window);
}

} // namespace detail

using detail::FromHandle;

// Only stores the colours. Records copy them in their constructor, and nothing is repainted here.
void SetDialogBkColor(COLORREF background, COLORREF text) {
    detail::dialogBackground = background;
    detail::dialogText = text;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return detail::Send(FromHandle(window), message, wParam, lParam);
}

// Only the values are queued, so whatever lParam points to must live until delivery. False means
// that there is no application object or no such window.
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!qApp || !FromHandle(window))
        return false;
    detail::Posted().push_back({window, message, wParam, lParam});
    detail::WakeForPosted();
    return true;
}

bool IsWindow(HWND window) {
    return FromHandle(window) != nullptr;
}

// The result tells whether the window was disabled before, not whether the call worked. SetEnabled
// runs only on a real change, so repeated calls do not disturb the focus.
bool EnableWindow(HWND window, bool enable) {
    auto* w = FromHandle(window);
    if (!w)
        return false;
    bool wasDisabled = !w->enabled;
    if (w->enabled != enable)
        w->SetEnabled(enable);
    return wasDisabled;
}

bool IsWindowEnabled(HWND window) {
    auto* w = FromHandle(window);
    return w && w->enabled;
}

bool ShowWindow(HWND window, int command) {
    auto* w = FromHandle(window);
    if (!w)
        return false;
    bool wasVisible = IsWindowVisible(window);
    if (auto* top = dynamic_cast<detail::TopLevelImpl*>(w)) {
        top->Show(command);
    } else if (w->widget) {
        w->widget->setVisible(command != SW_HIDE);
        // The style bit must follow the widget, because IsWindowVisible and GetNextDlgTabItem read
        // it for controls.
        if (command == SW_HIDE)
            w->style &= ~WS_VISIBLE;
        else
            w->style |= WS_VISIBLE;
    }
    return wasVisible;
}

bool IsWindowVisible(HWND window) {
    auto* w = FromHandle(window);
    if (!w)
        return false;
    if (auto* top = dynamic_cast<detail::TopLevelImpl*>(w))
        return top->outer && top->outer->isVisible();
    // A control answers by its own style bit, so it counts as visible even while its dialog is
    // hidden; Qt's isVisible would say no.
    return (w->style & WS_VISIBLE) != 0;
}

void UpdateWindow(HWND window) {
    auto* w = FromHandle(window);
    if (!w || !w->widget)
        return;
    if (auto* top = dynamic_cast<detail::TopLevelImpl*>(w)) {
        if (top->outer) {
            // The event processing below would also run queued deliveries; this holds posted
            // messages back, so that no program code they trigger runs in the middle of the
            // caller's work.
            const detail::PaintOnly painting;
            // A window just shown is on the screen only once the window system has exposed
            // it; a program that goes on without returning to the message loop (the module
            // copy under its wait box) must see it painted now.
            QElapsedTimer waited;
            // The wait ends after about two seconds if the window is never exposed. The outer
            // widget is tested on each round and again afterwards, because processing events may
            // have deleted it.
            waited.start();
            while (top->outer && top->outer->isVisible() && top->outer->windowHandle() &&
                   !top->outer->windowHandle()->isExposed() && waited.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
            // Then what is still to be painted, and only that, as UpdateWindow paints the update
            // region if there is one: a window the exposure has just painted is not painted twice.
            if (top->outer) {
                QCoreApplication::sendPostedEvents(top->outer, QEvent::UpdateRequest);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        }
        return;
    }
    w->widget->repaint();
}

// A top-level window ignores rect and is repainted whole; for a control it is erase that has no
// effect. The right and bottom edges are exclusive: {10, 10, 30, 20} becomes an area 20 wide and
// 10 high.
void InvalidateRect(HWND window, const RECT* rect, bool erase) {
    auto* w = FromHandle(window);
    if (!w || !w->widget)
        return;
    if (auto* top = dynamic_cast<detail::TopLevelImpl*>(w)) {
        top->Invalidate(erase);
        return;
    }
    if (rect)
        w->widget->update(
            QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    else
        w->widget->update();
}

// The bare pointer is enough because the message is handled before this returns. ClassProc reads
// up to the first zero byte.
void SetWindowText(HWND window, const std::string& text) {
    SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Asks for the length, then for the text with room for the closing zero, and finally trims to the
// count actually copied. An attached object can answer either message itself, so a negative count
// is treated as 0.
std::string GetWindowText(HWND window) {
    int length = int(SendMessage(window, WM_GETTEXTLENGTH));
    if (length <= 0)
        return {};
    std::string text(size_t(length) + 1, '\0');
    LRESULT n =
        SendMessage(window, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(std::max<LRESULT>(0, n)));
    return text;
}

int GetWindowTextLength(HWND window) {
    return int(SendMessage(window, WM_GETTEXTLENGTH));
}

// Looks at direct children only, and skips top-level windows whose parent is this dialog. If ids
// repeat, the control created first wins. The id is cut to 16 bits as in the record, so 65535
// finds a control stored as -1.
HWND GetDlgItem(HWND dialog, int id) {
    auto* d = FromHandle(dialog);
    if (!d)
        return nullptr;
    for (auto* w : detail::AllWindows())
        if (w->parent == d && !w->IsTopLevel() && w->id == int16_t(id))
            return w->handle;
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    auto* w = FromHandle(window);
    return w ? w->id : 0;
}

// With no such control the handle is null and the message goes nowhere: nothing is set here, and
// GetDlgItemText returns an empty string.
void SetDlgItemText(HWND dialog, int id, const std::string& text) {
    SetWindowText(GetDlgItem(dialog, id), text);
}

std::string GetDlgItemText(HWND dialog, int id) {
    return GetWindowText(GetDlgItem(dialog, id));
}

HWND GetParent(HWND window) {
    auto* w = FromHandle(window);
    return w && w->parent ? w->parent->handle : nullptr;
}

// For a control its top-level window is activated first, since Qt gives the keyboard focus only
// within the active window. An unknown handle leaves the focus alone; the result is the previous
// holder either way.
HWND SetFocus(HWND window) {
    HWND previous = GetFocus();
    auto* w = FromHandle(window);
    if (w && w->widget) {
        if (auto* top = dynamic_cast<detail::TopLevelImpl*>(w)) {
            if (top->outer)
                win::detail::Activate(top->outer);
        } else {
            if (QWidget* tl = w->widget->window())
                win::detail::Activate(tl);
            w->widget->setFocus(Qt::OtherFocusReason);
        }
    }
    return previous;
}

HWND GetFocus() {
    auto* w = detail::FromWidget(QApplication::focusWidget());
    return w ? w->handle : nullptr;
}

bool GetClientRect(HWND window, RECT* rect) {
    auto* w = FromHandle(window);
    if (!w || !w->widget || !rect)
        return false;
    *rect = RECT{0, 0, w->widget->width(), w->widget->height()};
    return true;
}

bool GetWindowRect(HWND window, RECT* rect) {
    auto* w = FromHandle(window);
    if (!w || !w->widget || !rect)
        return false;
    QWidget* shown = w->widget;
    // A top-level window is measured by its outer widget, so that the frame and caption are
    // included.
    if (auto* top = dynamic_cast<detail::TopLevelImpl*>(w))
        shown = top->outer;
    QPoint origin = shown->mapToGlobal(QPoint(0, 0));
    *rect = RECT{origin.x(), origin.y(), origin.x() + shown->width(), origin.y() + shown->height()};
    return true;
}

// Steps through the enabled, visible controls that take the focus, in creation order, wrapping at
// both ends. If control is not among them, the search starts at the first, or at the last when
// going backwards.
HWND GetNextDlgTabItem(HWND dialog, HWND control, bool previous) {
    auto* d = FromHandle(dialog);
    if (!d)
        return nullptr;
    std::vector<detail::WindowImpl*> stops;
    for (auto* w : detail::AllWindows())
        if (w->parent == d && !w->IsTopLevel() && w->TakesFocus() && w->enabled &&
            (w->style & WS_VISIBLE))
            stops.push_back(w);
    if (stops.empty())
        return nullptr;
    auto it = std::find(stops.begin(), stops.end(), FromHandle(control));
    if (it == stops.end())
        return (previous ? stops.back() : stops.front())->handle;
    size_t i = size_t(it - stops.begin());
    size_t n = stops.size();
    // Adding n before subtracting keeps the unsigned index from going below zero: of 3 stops, the
    // one before index 0 is (0 + 3 - 1) % 3 = 2.
    return stops[previous ? (i + n - 1) % n : (i + 1) % n]->handle;
}

HWND GetWindow(HWND window, UINT command) {
    auto* w = FromHandle(window);
    if (!w)
        return nullptr;
    std::vector<detail::WindowImpl*> siblings;
    // GW_CHILD lists the window's own children; otherwise the list is that of its parent, so a
    // window without a parent has no next one.
    detail::WindowImpl* parent = command == GW_CHILD ? w : w->parent;
    if (!parent)
        return nullptr;
    for (auto* c : detail::AllWindows())
        if (c->parent == parent && !c->IsTopLevel())
            siblings.push_back(c);
    if (command == GW_CHILD)
        return siblings.empty() ? nullptr : siblings.front()->handle;
    if (command != GW_HWNDNEXT)
        return nullptr;
    auto it = std::find(siblings.begin(), siblings.end(), w);
    // A top-level window is not in its parent's list, so the search can fail; that must be tested
    // before looking one further.
    return it == siblings.end() || it + 1 == siblings.end() ? nullptr : (*(it + 1))->handle;
}

bool ClientToScreen(HWND window, POINT* point) {
    auto* w = FromHandle(window);
    if (!w || !w->widget || !point)
        return false;
    QPoint p = w->widget->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
    return true;
}

bool ScreenToClient(HWND window, POINT* point) {
    auto* w = FromHandle(window);
    if (!w || !w->widget || !point)
        return false;
    QPoint p = w->widget->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
    return true;
}

std::string GetClassName(HWND window) {
    auto* w = FromHandle(window);
    return w ? w->className : std::string();
}

uint32_t GetWindowStyle(HWND window) {
    auto* w = FromHandle(window);
    if (!w)
        return 0;
    // SetEnabled changes only the enabled member, so the bit from creation is dropped and set
    // afresh.
    uint32_t style = w->style & ~WS_DISABLED;
    if (!w->enabled)
        style |= WS_DISABLED;
    return style;
}

bool DestroyWindow(HWND window) {
    auto* top = dynamic_cast<detail::TopLevelImpl*>(FromHandle(window));
    if (!top || !top->destroy)
        return false;
    // Called through a copy, because the function is a member of the record and would otherwise be
    // destroyed while it runs. Controls are not destroyed this way: they return false.
    auto destroy = top->destroy; // the owner's clean-up; it deletes the record
    destroy();
    return true;
}

// Wnd

Wnd::Wnd() = default;

// The window may live on without its object; detaching keeps the record from pointing at a
// destroyed one.
Wnd::~Wnd() {
    Detach();
}

// Ties object and window together, one to one. A window that already has another object is
// refused, and the current tie is then left as it was. Otherwise the object first lets go of its
// old window, and OnAttached runs once both sides are linked.
bool Wnd::Attach(HWND window) {
    auto* w = FromHandle(window);
    if (!w || (w->object && w->object != this))
        return false;
    Detach();
    w->object = this;
    hwnd = window;
    w->OnAttached();
    return true;
}

// A missing control gives a null handle, which Attach refuses.
bool Wnd::SubclassDlgItem(int id, Wnd* parent) {
    return parent && Attach(win::GetDlgItem(parent->GetSafeHwnd(), id));
}

// Clears the record's side only if it still points to this object. The old handle is returned even
// if its window is already gone.
HWND Wnd::Detach() {
    HWND h = hwnd;
    if (auto* w = FromHandle(hwnd))
        if (w->object == this)
            w->object = nullptr;
    hwnd = nullptr;
    return h;
}

// This goes by way of the object's own WindowProc. In these wrappers the win:: prefix is needed,
// as the bare name would find the member function itself.
LRESULT Wnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return win::SendMessage(hwnd, message, wParam, lParam);
}
bool Wnd::EnableWindow(bool enable) {
    return win::EnableWindow(hwnd, enable);
}
bool Wnd::IsWindowEnabled() const {
    return win::IsWindowEnabled(hwnd);
}
bool Wnd::ShowWindow(int command) {
    return win::ShowWindow(hwnd, command);
}
void Wnd::UpdateWindow() {
    win::UpdateWindow(hwnd);
}
void Wnd::InvalidateRect(const RECT* rect, bool erase) {
    win::InvalidateRect(hwnd, rect, erase);
}
void Wnd::SetWindowText(const std::string& text) {
    win::SetWindowText(hwnd, text);
}
std::string Wnd::GetWindowText() const {
    return win::GetWindowText(hwnd);
}
HWND Wnd::GetDlgItem(int id) const {
    return win::GetDlgItem(hwnd, id);
}
void Wnd::SetDlgItemText(int id, const std::string& text) {
    win::SetDlgItemText(hwnd, id, text);
}
std::string Wnd::GetDlgItemText(int id) const {
    return win::GetDlgItemText(hwnd, id);
}
HWND Wnd::GetParent() const {
    return win::GetParent(hwnd);
}
HWND Wnd::SetFocus() {
    return win::SetFocus(hwnd);
}
bool Wnd::GetClientRect(RECT* rect) const {
    return win::GetClientRect(hwnd, rect);
}

LRESULT Wnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(message, wParam, lParam);
}

// Goes straight to the class procedure; sending the message again would lead back to WindowProc
// without end.
LRESULT Wnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* w = FromHandle(hwnd);
    return w ? w->ClassProc(message, wParam, lParam) : 0;
}

// Passes on the message as it arrived, from the fields WindowAccess::Call has set, so it has
// meaning only while a message is being handled.
LRESULT Wnd::Default() {
    return DefWindowProc(currentMessage, currentWParam, currentLParam);
}

} // namespace win
