// Dialogs: building from templates, the modal loop, modeless windows, the message table and
// the dialog keyboard.
#include "platform/win/user/dialog.h"

#include "platform/win/gdi/gdi_p.h"
#include "platform/win/user/app.h"
#include "platform/win/user/controls_p.h"
#include "platform/win/user/dialog_p.h"
#include "platform/win/user/message_box.h"
#include "platform/win/user/player_p.h"
#include "platform/win/user/resource_link_p.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>

#include <cctype>
#include <optional>

namespace win {

namespace detail {

namespace {

// The keyboard of all dialogs: Enter, Escape, mnemonics, F1, Alt+F4 and Alt+Space.
class DialogKeyboard : public QObject {
public:
    // Runs before the target widget sees the event, as the filter sits on the application object.
    // Returning true eats the key; returning false lets the focused widget handle it as usual.
    bool eventFilter(QObject* target, QEvent* event) override {
        // While a popup such as a dropped-down list is open, Enter, Escape and the arrows belong
        // to it, not to the dialog.
        if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget())
            return false;
        auto* widget = qobject_cast<QWidget*>(target);
        // Qt passes an ignored key press on to the parent widgets, and the filter sees it again
        // for each of them. Acting for the focus widget alone keeps one key from being handled
        // twice.
        if (!widget || widget != QApplication::focusWidget())
            return false;
        WindowImpl* focused = FromWidget(widget);
        if (!focused)
            return false;
        // The focus may be on the dialog itself or on one of its controls. The dialog is tried
        // first because its own parent is its owner, which may be another dialog.
        auto* dialog = dynamic_cast<DialogImpl*>(focused);
        if (!dialog)
            dialog = dynamic_cast<DialogImpl*>(focused->parent);
        if (!dialog || !dialog->enabled)
            return false;
        // From here on a null focused means that no control has the focus.
        if (focused == dialog)
            focused = nullptr;
        return Handle(dialog, focused, static_cast<QKeyEvent*>(event));
    }

private:
    static bool Handle(DialogImpl* dialog, WindowImpl* focused, QKeyEvent* e) {
        bool alt = e->modifiers() & Qt::AltModifier;
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            PressKey(dialog, DialogKey::Enter);
            return true;
        case Qt::Key_Escape:
            PressKey(dialog, DialogKey::Escape);
            return true;
        case Qt::Key_F4:
            // Plain F4 is left to the focused control, since a combo box drops its list down with
            // it.
            if (alt) {
                dialog->RequestClose();
                return true;
            }
            return false;
        case Qt::Key_Space:
            if (alt && dialog->outer) {
                dialog->outer->ShowSystemMenu();
                return true;
            }
            return false;
        case Qt::Key_Up:
        case Qt::Key_Left:
        case Qt::Key_Down:
        case Qt::Key_Right:
            // Arrows move within a group of buttons; fields and lists keep their arrows.
            if (focused && focused->IsButton() && !alt)
                return MoveInGroup(dialog, focused,
                                   e->key() == Qt::Key_Down || e->key() == Qt::Key_Right);
            return false;
        case Qt::Key_F1:
            for (auto& c : dialog->controls)
                if (c->IsHelpButton() && c->enabled && (c->style & WS_VISIBLE)) {
                    std::string reason;
                    c->UserClick(&reason);
                    return true;
                }
            return false;
        default:
            break;
        }
        QString text = e->text();
        if (text.size() != 1 || !text[0].isLetterOrNumber() ||
            (e->modifiers() & Qt::ControlModifier))
            return false;
        // The letter alone works where the focused control takes no characters.
        if (!alt && focused && focused->WantsCharacters())
            return false;
        char letter = char(std::tolower(static_cast<unsigned char>(text[0].toLatin1())));
        if (Mnemonic(dialog, focused, letter))
            return true;
        if (alt) {
            // Alt with a letter no control has: the system's beep, and the field gets nothing.
            MessageBeep(UINT(-1));
            return true;
        }
        return false;
    }

    // The group of a control: from the WS_GROUP control at or before it to the next one.
    static bool MoveInGroup(DialogImpl* dialog, WindowImpl* focused, bool forward) {
        // False, so that the key goes on to the control, when focused is not in this dialog's
        // list. Otherwise the arrow is eaten even when no other member of the group can take the
        // focus.
        auto& controls = dialog->controls;
        int n = int(controls.size());
        int at = -1;
        for (int i = 0; i < n; ++i)
            if (controls[size_t(i)].get() == focused)
                at = i;
        if (at < 0)
            return false;
        int first = at;
        while (first > 0 && !(controls[size_t(first)]->style & WS_GROUP))
            --first;
        int last = at;
        while (last + 1 < n && !(controls[size_t(last + 1)]->style & WS_GROUP))
            ++last;
        int size = last - first + 1;
        for (int k = 1; k < size; ++k) {
            // Steps around the group with wrap-around, leaving out the focused control itself.
            // With first 3, last 6 and at 4, size is 4: forward tries 5, 6, 3 and backward tries
            // 3, 6, 5.
            int i = first + ((at - first) + (forward ? k : size - k)) % size;
            WindowImpl* c = controls[size_t(i)].get();
            if (c->widget && c->enabled && (c->style & WS_VISIBLE) &&
                c->widget->focusPolicy() != Qt::NoFocus) {
                c->widget->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return true;
    }

    // The search starts after the focused control and wraps, so that repeated presses go round the
    // controls sharing a letter; the focused one comes last. With no focused control it starts at
    // the first.
    static bool Mnemonic(DialogImpl* dialog, WindowImpl* focused, char letter) {
        auto& controls = dialog->controls;
        int n = int(controls.size());
        int start = 0;
        for (int i = 0; i < n; ++i)
            if (controls[size_t(i)].get() == focused)
                start = i + 1;
        for (int k = 0; k < n; ++k) {
            WindowImpl* c = controls[size_t((start + k) % n)].get();
            if (c->Mnemonic() != letter || !c->enabled || !(c->style & WS_VISIBLE))
                continue;
            if (c->IsButton()) {
                if (c->widget)
                    c->widget->setFocus(Qt::ShortcutFocusReason);
                // The click may run a handler that ends or destroys the dialog, so the function
                // returns without touching the controls again.
                std::string reason;
                c->UserClick(&reason);
                return true;
            }
            // A label's mnemonic moves to the next control that takes the focus.
            int at = (start + k) % n;
            // Unlike the search for the letter, this one does not wrap: a label serves controls
            // after it in template order. When none can take the focus, the letter still counts as
            // handled.
            for (int j = at + 1; j < n; ++j) {
                WindowImpl* next = controls[size_t(j)].get();
                if (next->TakesFocus() && next->enabled && (next->style & WS_VISIBLE) &&
                    next->widget) {
                    next->widget->setFocus(Qt::TabFocusReason);
                    return true;
                }
            }
            return true;
        }
        return false;
    }
};

// A dialog stays at its template's place while it fits the screen there; one that would run
// off the screen is centred on it instead (its top left corner kept on the screen when it is
// larger), so that on a 640 x 480 screen no button is out of reach.
void KeepOnScreen(QWidget* window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect s = screen->geometry();
    QRect r = window->geometry();
    if (s.contains(r))
        return;
    // max keeps an oversized window's corner on the screen. A 700 x 400 window on a 640 x 480
    // screen gets x = max(0, -30) = 0 and y = 40.
    int x = s.left() + std::max(0, (s.width() - r.width()) / 2);
    int y = s.top() + std::max(0, (s.height() - r.height()) / 2);
    window->move(x, y);
}

// One filter serves all dialogs. Without an application object nothing is installed and the
// pointer stays null, so a later call tries again.
void InstallKeyboard() {
    static DialogKeyboard* keyboard = nullptr;
    if (!keyboard && qApp) {
        keyboard = new DialogKeyboard;
        qApp->installEventFilter(keyboard);
    }
}

} // namespace

DialogImpl::DialogImpl(uint32_t style, uint16_t templateId)
    : TopLevelImpl("#32770", style, 0), templateId(templateId) {}

DialogImpl::~DialogImpl() {
    // Controls first: their objects let go while the widgets still exist.
    controls.clear();
}

// An erasing repaint asks for the colours again, so a WM_CTLCOLOR handler whose answer has changed
// takes effect on the dialog and on its controls.
void DialogImpl::Invalidate(bool erase) {
    if (erase)
        AskColours(this);
    TopLevelImpl::Invalidate(erase);
}

// The modal dialogs now running, the innermost last. DoModal adds its window before its loop and
// removes it afterwards; the stack does not own them.
std::vector<DialogImpl*>& ModalStack() {
    static std::vector<DialogImpl*> stack;
    return stack;
}

std::unique_ptr<DialogImpl> BuildDialogWindow(const DialogTemplate& t, uint16_t templateId,
                                              WindowImpl* owner) {
    RegisterStandardClasses();
    InstallKeyboard();
    // All classes are checked before anything is created, so a template with an unknown class
    // gives null and leaves no half-built window.
    for (const auto& item : t.items)
        if (!FindControlClass(item.className))
            return nullptr;
    // The window starts hidden whatever the template says, so that OnInitDialog and AskColours can
    // finish before DoModal or Create shows it.
    auto dialog = std::make_unique<DialogImpl>(t.style & ~WS_VISIBLE, templateId);
    dialog->parent = owner;
    dialog->SetText(t.caption);
    dialog->CreateWidget(DialogFont(t));
    if (auto* ownerTop = dynamic_cast<TopLevelImpl*>(owner); ownerTop && ownerTop->outer) {
        // Owned: stays above its owner, as a popup owned by a window does.
        dialog->outer->setParent(ownerTop->outer, dialog->outer->windowFlags());
    }
    for (const auto& item : t.items) {
        std::unique_ptr<WindowImpl> control =
            (*FindControlClass(item.className))(item, dialog->widget);
        // The keyboard filter finds the dialog through this pointer when a control has the focus.
        // The order of controls is the template's, and groups, mnemonics and the first focus all
        // follow it.
        control->parent = dialog.get();
        // Template order is z-order from the top: each new control goes under the others.
        if (control->widget)
            control->widget->lower();
        dialog->controls.push_back(std::move(control));
    }
    // The template's position counts from the owner's client area, or from the screen's corner
    // with DS_ABSALIGN. It is in dialog units, which DluX and DluY turn into pixels.
    QPoint origin = TopLevelImpl::ClientOrigin(owner);
    if (t.style & DS_ABSALIGN)
        origin = QPoint(0, 0);
    dialog->outer->Place(origin + QPoint(DluX(t.x), DluY(t.y)), DluX(t.cx), DluY(t.cy));
    KeepOnScreen(dialog->outer);
    return dialog;
}

// Sends the dialog a WM_CTLCOLOR for itself and for each control, and stores the answers in the
// window records. The handlers must not destroy the dialog or a control meanwhile, as the list
// holds plain pointers.
void AskColours(DialogImpl* dialog) {
    std::vector<WindowImpl*> windows{dialog};
    for (auto& c : dialog->controls)
        windows.push_back(c.get());
    for (WindowImpl* w : windows) {
        // The DC exists just to carry colours: it is preset with the dialog's defaults, the
        // handler may change them, and they are read back below. Nothing drawn on the one pixel is
        // kept.
        QImage scratch(1, 1, QImage::Format_RGB32);
        HDC dc = CreateWindowDC(&scratch, SystemFont());
        SetBkColor(dc, FromQColor(DialogBackground()));
        SetTextColor(dc, FromQColor(DialogText()));
        CtlColorRequest request{w->handle, w->CtlColorType()};
        auto brush = reinterpret_cast<HBRUSH>(Send(
            dialog, WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(&request)));
        std::optional<QColor> colour = BrushColour(brush);
        bool field = request.type == CTLCOLOR_EDIT || request.type == CTLCOLOR_LISTBOX;
        // Without a brush, edit fields and lists become white and the rest takes the dialog's
        // background. The handler's text colour counts either way, but its text background only
        // together with a brush; otherwise the text background follows the control's.
        w->background = colour.value_or(field ? QColor(Qt::white) : DialogBackground());
        w->textColour = ToQColor(GetTextColor(dc));
        w->textBackground = colour ? ToQColor(GetBkColor(dc)) : w->background;
        DeleteDC(dc);
        if (w == dialog && dialog->widget) {
            QPalette palette = dialog->widget->palette();
            palette.setColor(QPalette::Window, w->background);
            palette.setColor(QPalette::WindowText, w->textColour);
            dialog->widget->setPalette(palette);
        }
        w->Refresh();
    }
}

// When no control qualifies, the window is neither activated nor given the focus here.
void FocusFirstTabStop(DialogImpl* dialog) {
    for (auto& c : dialog->controls)
        if (c->TakesFocus() && c->enabled && (c->style & WS_VISIBLE) && c->widget) {
            if (dialog->outer)
                win::detail::Activate(dialog->outer);
            c->widget->setFocus(Qt::TabFocusReason);
            if (auto* edit = dynamic_cast<EditImpl*>(c.get()))
                edit->FocusSelectAll();
            return;
        }
}

// Escape sends IDCANCEL whether or not such a button exists. Enter clicks the focused push button,
// else stands for the default button, and without one for IDOK with a null button handle.
void PressKey(DialogImpl* dialog, DialogKey key) {
    if (key == DialogKey::Escape) {
        Send(dialog, WM_COMMAND, (WPARAM(BN_CLICKED) << 16) | IDCANCEL, 0);
        return;
    }
    WindowImpl* focused = FromWidget(QApplication::focusWidget());
    // The parent is compared because the focus may be in another window than the dialog the key is
    // meant for.
    if (focused && focused->parent == dialog && focused->IsPushButton() && focused->enabled) {
        std::string reason;
        focused->UserClick(&reason);
        return;
    }
    int id = IDOK;
    HWND button = nullptr;
    for (auto& c : dialog->controls)
        if (auto* b = dynamic_cast<ButtonImpl*>(c.get()); b && b->isDefault) {
            // The cast keeps a negative id out of the high word, where the notification code goes:
            // -1 travels as 65535, and Dialog::WindowProc turns it back into -1 through int16_t.
            id = uint16_t(b->id);
            button = b->handle;
            break;
        }
    Send(dialog, WM_COMMAND, (WPARAM(BN_CLICKED) << 16) | uint16_t(id),
         reinterpret_cast<LPARAM>(button));
}

} // namespace detail

struct Dialog::State {
    std::optional<DialogTemplate> dialogTemplate;
    // Tells a lookup that found nothing from one not made yet, so that a missing template is
    // searched for once only.
    bool templateLoaded = false;
    detail::DialogImpl* window = nullptr; // owned; deleted by DestroyWindow
    bool modal = false;
    // Set by EndDialog and DestroyWindow; DoModal tests it after each call that may run a handler.
    bool ended = false;
    int result = 0;
    // Points to a local of DoModal and is non-null just while that loop waits, so quitting it must
    // be guarded by a null test.
    QEventLoop* loop = nullptr;
};

// Has no entries and no base, so a walk along Base() that reaches it ends here.
const MessageMap Dialog::messageMap{};

MessageMap::MessageMap(std::initializer_list<MessageEntry> entries, const MessageMap* base)
    : entries(entries), base(base) {}

Dialog::Dialog(uint16_t templateId, HWND parent)
    : templateId(templateId), parentWindow(parent), state(std::make_unique<State>()) {}

Dialog::Dialog(DialogTemplate dialogTemplate, uint16_t templateId, HWND parent)
    : templateId(templateId), parentWindow(parent), state(std::make_unique<State>()) {
    // A template given directly is marked as loaded, so templateId is not looked up. The id then
    // still names the dialog in the log, and 0 keeps it out of there.
    state->dialogTemplate = std::move(dialogTemplate);
    state->templateLoaded = true;
}

Dialog::~Dialog() {
    // The window must go before the object does, because its destroy callback holds this.
    DestroyWindow();
}

// The pointer leads into state and stays good as long as the Dialog object; null means that there
// is no such template.
const DialogTemplate* Dialog::Template() const {
    if (!state->templateLoaded) {
        state->dialogTemplate = detail::FindDialogTemplate(templateId);
        state->templateLoaded = true;
    }
    return state->dialogTemplate ? &*state->dialogTemplate : nullptr;
}

bool Dialog::Build(HWND parent) {
    // One object drives one window at a time: a second DoModal or Create fails while the first
    // window exists.
    if (state->window)
        return false;
    const DialogTemplate* t = Template();
    if (!t)
        return false;
    std::unique_ptr<detail::DialogImpl> window =
        detail::BuildDialogWindow(*t, templateId, detail::FromHandle(parent));
    if (!window)
        return false;
    state->window = window.release();
    // Destruction asked for on the window's side goes through the object, so that state->window is
    // cleared and the handle detached before the record is deleted.
    state->window->destroy = [this] { DestroyWindow(); };
    Attach(state->window->handle);
    if (templateId != 0)
        detail::CurrentPlayer().Log("dialog " + std::to_string(templateId) + " open");
    return true;
}

// Returns EndDialog's result, or -1 when the dialog could not be built or the player aborted. A
// window destroyed without EndDialog gives 0.
int Dialog::DoModal() {
    if (!HasWindowSystem() || detail::CurrentPlayer().Aborted() || !Build(parentWindow))
        return -1;
    detail::DialogImpl* window = state->window;
    state->modal = true;
    // Reset before OnInitDialog, which may already call EndDialog: with EndDialog(7) there, the
    // dialog is not shown and DoModal returns 7.
    state->ended = false;
    state->result = 0;
    // An owner that was disabled before, say by an outer modal dialog, must stay disabled
    // afterwards, so the old state is remembered.
    bool ownerEnabled = parentWindow && win::IsWindowEnabled(parentWindow);
    if (ownerEnabled)
        win::EnableWindow(parentWindow, false);
    bool focusFirst = OnInitDialog();
    auto& stack = detail::ModalStack();
    // Comparing with the local pointer notices that a handler destroyed the window; from then on
    // the pointer may be compared but not followed.
    if (!state->ended && state->window == window) {
        detail::AskColours(window);
        window->Show(SW_SHOW);
        if (focusFirst)
            detail::FocusFirstTabStop(window);
        stack.push_back(window);
        while (!state->ended && state->window == window) {
            if (detail::CurrentPlayer().Aborted()) {
                state->result = -1;
                break;
            }
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            // The events just handled may have ended the dialog while state->loop was null, so
            // nothing was told to quit. Without this test the loop below would wait for a quit
            // that had already passed.
            if (state->ended || state->window != window)
                break;
            detail::CurrentPlayer().Waiting();
            // A playing script takes one step per pass, and the next pass first delivers the
            // events that the step caused.
            if (detail::CurrentPlayer().Playing()) {
                detail::CurrentPlayer().Step(window);
                continue;
            }
            QEventLoop loop;
            state->loop = &loop;
            // Sleeps until EndDialog or DestroyWindow quits the loop; events are handled inside
            // it.
            loop.exec();
            state->loop = nullptr;
        }
        stack.erase(std::remove(stack.begin(), stack.end(), window), stack.end());
    }
    int result = state->result;
    if (ownerEnabled)
        win::EnableWindow(parentWindow, true);
    state->modal = false;
    // Skipped when DestroyWindow has already deleted the window. Otherwise this is where a dialog
    // ended by EndDialog is finally deleted.
    if (state->window == window) {
        state->window = nullptr;
        Detach();
        delete window;
    }
    if (templateId != 0)
        detail::CurrentPlayer().Log("dialog " + std::to_string(templateId) + " end " +
                                    std::to_string(result));
    if (parentWindow)
        win::SetFocus(parentWindow);
    return result;
}

// A null parent keeps the one given to the constructor. Returns at once with the window left open,
// or false when OnInitDialog destroyed it.
bool Dialog::Create(HWND parent) {
    if (parent)
        parentWindow = parent;
    if (!HasWindowSystem() || detail::CurrentPlayer().Aborted() || !Build(parentWindow))
        return false;
    detail::DialogImpl* window = state->window;
    state->modal = false;
    bool focusFirst = OnInitDialog();
    if (state->window != window)
        return false;
    detail::AskColours(window);
    // The window itself was built without WS_VISIBLE, so the template is asked. Without that style
    // the caller has to show the window and set the focus.
    if (Template()->style & WS_VISIBLE) {
        window->Show(SW_SHOW);
        if (focusFirst)
            detail::FocusFirstTabStop(window);
    }
    return true;
}

bool Dialog::DestroyWindow() {
    detail::DialogImpl* window = state->window;
    if (!window)
        return false;
    // Cleared first, so that a nested call during the deletion finds no window and returns false,
    // and DoModal sees that it must not delete it again.
    state->window = nullptr;
    bool modal = state->modal;
    state->ended = true;
    if (state->loop)
        state->loop->quit();
    Detach();
    delete window;
    // A modal dialog is logged by DoModal instead, together with its result.
    if (!modal && templateId != 0)
        detail::CurrentPlayer().Log("dialog " + std::to_string(templateId) + " destroyed");
    return true;
}

void Dialog::OnWindowDestroyed() {}

// Records the result and lets DoModal do the deleting, so the handler that called it can still use
// the controls. A second call before DoModal returns replaces the result. A modeless window is
// neither hidden nor destroyed.
void Dialog::EndDialog(int result) {
    state->result = result;
    state->ended = true;
    if (state->window && state->window->outer && state->modal)
        state->window->outer->hide();
    if (state->loop)
        state->loop->quit();
}

// True lets DoModal or Create focus the first control; an override that sets the focus itself
// returns false.
bool Dialog::OnInitDialog() {
    return true;
}
void Dialog::OnOK() {
    EndDialog(IDOK);
}
void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}
// Closing the window thus ends like Escape or the Cancel button, and an override of OnCancel
// covers all three unless the message map has its own entries.
void Dialog::OnClose() {
    OnCancel();
}

void Dialog::OnCommand(uint16_t code, int id) {
    // Maps are searched from the object's own class towards its bases, and the first match wins.
    // An entry for IDOK or IDCANCEL therefore replaces the call of OnOK or OnCancel below.
    for (const MessageMap* map = GetMessageMap(); map; map = map->Base())
        for (const MessageEntry& e : map->Entries()) {
            bool match = false;
            if (e.kind == MessageEntry::Kind::Command)
                match = e.code == code && int16_t(e.firstId) == int16_t(id);
            else if (e.kind == MessageEntry::Kind::CommandRange)
                match = e.code == code && id >= e.firstId && id <= e.lastId;
            if (match) {
                e.command(*this, id);
                return;
            }
        }
    if (code == BN_CLICKED && id == IDOK)
        OnOK();
    else if (code == BN_CLICKED && id == IDCANCEL)
        OnCancel();
}

LRESULT Dialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(HIWORD(wParam), int16_t(LOWORD(wParam)));
        return 0;
    case WM_CLOSE:
        for (const MessageMap* map = GetMessageMap(); map; map = map->Base())
            for (const MessageEntry& e : map->Entries())
                if (e.kind == MessageEntry::Kind::Close) {
                    e.command(*this, 0);
                    return 0;
                }
        OnClose();
        return 0;
    case WM_SYSCOMMAND:
        for (const MessageMap* map = GetMessageMap(); map; map = map->Base())
            for (const MessageEntry& e : map->Entries())
                if (e.kind == MessageEntry::Kind::SysCommand && e.firstId == int(wParam & 0xFFF0)) {
                    e.command(*this, e.firstId);
                    return 0;
                }
        return 0;
    case WM_CTLCOLOR: {
        auto* request = reinterpret_cast<const detail::CtlColorRequest*>(lParam);
        if (!request)
            return 0;
        // The first colour entry found gives the final answer; when it returns null, the base maps
        // are not asked and AskColours uses its defaults.
        for (const MessageMap* map = GetMessageMap(); map; map = map->Base())
            for (const MessageEntry& e : map->Entries())
                if (e.kind == MessageEntry::Kind::CtlColor)
                    return reinterpret_cast<LRESULT>(e.ctlColor(
                        *this, reinterpret_cast<HDC>(wParam), request->control, request->type));
        return 0;
    }
    default:
        // Only messages from WM_USER up are looked up in the maps. The handler gets the message
        // number but neither wParam nor lParam, and the sender gets 0.
        if (message >= WM_USER)
            for (const MessageMap* map = GetMessageMap(); map; map = map->Base())
                for (const MessageEntry& e : map->Entries())
                    if (e.kind == MessageEntry::Kind::Message && e.firstId == int(message)) {
                        e.command(*this, e.firstId);
                        return 0;
                    }
        return Wnd::WindowProc(message, wParam, lParam);
    }
}

} // namespace win
