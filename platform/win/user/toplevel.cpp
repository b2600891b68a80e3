// Top-level windows: the Windows 3.1 frame, caption and system menu, and FrameWnd.
#include "platform/win/user/toplevel_p.h"

#include "platform/win/gdi/gdi_p.h"
#include "platform/win/user/app.h"
#include "platform/win/user/look_p.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace win::detail {

namespace {

// Gives each top-level window a frameless Qt widget that paints its own border, caption and
// system-menu box around a client child, and a record that holds its state. The widget turns mouse
// and close events into calls on the record, which sends WM_CLOSE or WM_SYSCOMMAND and leaves the
// decision to the program's object. One application-wide filter drops input to windows whose
// record is disabled. FrameWnd builds a record, swaps in a client that paints through OnPaint, and
// attaches itself before the window is shown.
constexpr int kCaptionBar = 18;

// A disabled top-level window (the owner of a modal dialog or box) takes no mouse or keyboard
// input, but its controls keep their look, as on Windows; so the widgets stay enabled and
// their input is dropped here.
class DisabledWindowInput : public QObject {
public:
    // Returning true drops the event. The walk goes from the widget's record up through its
    // parents and stops at the first top-level one, so an enabled dialog keeps its input although
    // the window that owns it is disabled.
    bool eventFilter(QObject* target, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            break;
        default:
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(target);
        if (!widget)
            return false;
        for (WindowImpl* w = FromWidget(widget); w; w = w->parent)
            if (w->IsTopLevel()) {
                if (w->enabled)
                    return false;
                // Only the press beeps, so a click, with its moves and its release, sounds once.
                if (event->type() == QEvent::MouseButtonPress)
                    QApplication::beep();
                return true;
            }
        return false;
    }
};

// One filter serves all windows. It is made on the first call that finds an application object; a
// call before that does nothing, and later calls add no second filter.
void InstallDisabledWindowInput() {
    static DisabledWindowInput* filter = nullptr;
    if (!filter && qApp) {
        filter = new DisabledWindowInput;
        qApp->installEventFilter(filter);
    }
}

} // namespace

// The window system's own frame is turned off because paintEvent draws one. The widget must not
// delete itself on close: its record decides when it goes.
TopLevelWidget::TopLevelWidget(uint32_t style, const QFont& captionFont)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), style(style),
      captionFont(captionFont) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    client = new QWidget(this);
    client->setAutoFillBackground(true);
}

// WS_CAPTION contains the WS_DLGFRAME bit, so a window with a caption always gets the 5-pixel
// frame.
int TopLevelWidget::FrameWidth() const {
    if (style & (DS_MODALFRAME | WS_DLGFRAME | WS_THICKFRAME))
        return 5;
    if (style & WS_BORDER)
        return 1;
    return 0;
}

int TopLevelWidget::CaptionHeight() const {
    // WS_CAPTION is more than one bit, so all of them are compared; a plain border alone must not
    // count as a caption.
    return (style & WS_CAPTION) == WS_CAPTION ? kCaptionBar + 1 : 0;
}

// With a 5-pixel frame and a caption, a client of 200 x 100 makes a window of 210 x 129.
// resizeEvent does the reverse sum, so the two must change together.
void TopLevelWidget::Place(QPoint topLeft, int w, int h) {
    int f = FrameWidth();
    int c = CaptionHeight();
    setGeometry(topLeft.x(), topLeft.y(), w + 2 * f, h + 2 * f + c);
}

void TopLevelWidget::resizeEvent(QResizeEvent*) {
    int f = FrameWidth();
    int c = CaptionHeight();
    client->setGeometry(f, f + c, std::max(0, width() - 2 * f), std::max(0, height() - 2 * f - c));
}

// Without a system menu or a caption the rectangle is null and contains no point, so the mouse
// handlers need no test of their own.
QRect TopLevelWidget::SystemMenuBox() const {
    if (!(style & WS_SYSMENU) || CaptionHeight() == 0)
        return {};
    int f = FrameWidth();
    return QRect(f, f, kCaptionBar, kCaptionBar);
}

void TopLevelWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    int f = FrameWidth();
    QRect all = rect();
    // The wide frame is five nested one-pixel frames: black, three in the caption colour, black.
    if (f >= 5) {
        look::Frame(p, all, look::black);
        for (int i = 1; i < 4; ++i)
            look::Frame(p, all.adjusted(i, i, -i, -i), look::caption);
        look::Frame(p, all.adjusted(4, 4, -4, -4), look::black);
    } else if (f == 1) {
        look::Frame(p, all, look::black);
    }
    int c = CaptionHeight();
    if (c > 0) {
        QRect bar(f, f, width() - 2 * f, kCaptionBar);
        p.fillRect(bar, look::caption);
        p.fillRect(QRect(f, f + kCaptionBar, width() - 2 * f, 1), look::black);
        QRect box = SystemMenuBox();
        if (!box.isNull()) {
            p.fillRect(box, look::face);
            p.fillRect(QRect(box.right(), box.top(), 1, box.height()), look::black);
            // The bar of the system-menu box, with its shadow.
            QRect handle(box.left() + 3, box.top() + box.height() / 2 - 2, box.width() - 7, 3);
            // The shadow goes first, one pixel down and to the right, so that the white bar covers
            // all of it but the edge.
            p.fillRect(handle.translated(1, 1), look::shadow);
            p.fillRect(handle, look::white);
            look::Frame(p, handle, look::black);
        }
        // The text is centred in what the system-menu box leaves free, not in the whole bar.
        QRect textRect = bar.adjusted(box.isNull() ? 0 : kCaptionBar, 0, 0, 0);
        p.setFont(captionFont);
        p.setPen(look::white);
        p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, caption);
    }
}

void TopLevelWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    QPoint pos = e->position().toPoint();
    if (SystemMenuBox().contains(pos)) {
        ShowSystemMenu();
        return;
    }
    if (pos.y() < FrameWidth() + CaptionHeight()) {
        dragging = true;
        // The offset is taken in global coordinates, because the window moves under the mouse
        // during the drag and local positions would shift with it.
        dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void TopLevelWidget::mouseMoveEvent(QMouseEvent* e) {
    if (dragging)
        move(e->globalPosition().toPoint() - dragOffset);
}

void TopLevelWidget::mouseReleaseEvent(QMouseEvent*) {
    dragging = false;
}

void TopLevelWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (SystemMenuBox().contains(e->position().toPoint()))
        if (auto* top = dynamic_cast<TopLevelImpl*>(impl))
            top->RequestClose();
}

void TopLevelWidget::ShowSystemMenu() {
    if (!(style & WS_SYSMENU))
        return;
    QMenu menu(this);
    menu.setFont(captionFont);
    QAction* move = menu.addAction(QStringLiteral("&Move"));
    move->setEnabled(false);
    menu.addSeparator();
    QAction* close = menu.addAction(QStringLiteral("&Close\tAlt+F4"));
    auto* top = dynamic_cast<TopLevelImpl*>(impl);
    // Pairs each program item with its id before the menu runs, so the choice can be matched
    // afterwards without reading systemMenuItems again.
    std::vector<std::pair<QAction*, UINT>> items;
    if (top && !top->systemMenuItems.empty()) {
        menu.addSeparator();
        for (const TopLevelImpl::MenuItem& item : top->systemMenuItems)
            items.emplace_back(menu.addAction(ToQString(item.text)), item.id);
    }
    QAction* chosen = menu.exec(mapToGlobal(QPoint(FrameWidth(), FrameWidth() + kCaptionBar)));
    // The window may be gone once the menu's own loop returns.
    top = dynamic_cast<TopLevelImpl*>(impl);
    if (!top || !chosen)
        return;
    if (chosen == close) {
        top->RequestClose();
        return;
    }
    for (const auto& [action, id] : items)
        if (action == chosen)
            Send(top, WM_SYSCOMMAND, id, 0);
}

// Close is tried first, so a program's item with the mnemonic c is not reached from here. Move is
// disabled in the menu and has no case, so m finds only a program's item. Letters compare without
// case: "&About" answers to both a and A.
bool TopLevelImpl::ChooseSystemMenuItem(char letter) {
    if (!(style & WS_SYSMENU))
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(letter) == 'c') {
        RequestClose();
        return true;
    }
    for (const MenuItem& item : systemMenuItems) {
        const size_t at = item.text.find('&');
        if (at != std::string::npos && at + 1 < item.text.size() &&
            lower(item.text[at + 1]) == lower(letter)) {
            Send(this, WM_SYSCOMMAND, item.id, 0);
            return true;
        }
    }
    return false;
}

void TopLevelWidget::closeEvent(QCloseEvent* e) {
    // The window manager's close is the close box: WM_CLOSE, and the program decides.
    e->ignore();
    if (auto* top = dynamic_cast<TopLevelImpl*>(impl))
        top->RequestClose();
}

TopLevelImpl::TopLevelImpl(std::string className, uint32_t style, int id)
    : WindowImpl(std::move(className), style, id) {}

// The link is cut first, so that events still reaching the widget find no record. Deletion is
// deferred because the record may be destroyed from inside one of the widget's own event handlers,
// and because the base destructor still writes through link.
TopLevelImpl::~TopLevelImpl() {
    if (outer) {
        outer->impl = nullptr;
        outer->hide();
        outer->deleteLater();
        outer = nullptr;
    }
}

void TopLevelImpl::CreateWidget(const QFont& font) {
    outer = new TopLevelWidget(style, font);
    outer->impl = this;
    link = outer.data();
    // The record's widget is the client area and outer is the whole window; functions that need
    // the frame and caption must use outer.
    widget = outer->client;
    outer->caption = ToQString(text);
    outer->client->setFont(font);
    QPalette palette = outer->client->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, textColour);
    outer->client->setPalette(palette);
    // A window created with WS_DISABLED has not passed through SetEnabled, so the filter is
    // installed here.
    if (!enabled)
        InstallDisabledWindowInput();
}

// Before CreateWidget only the text is stored; CreateWidget then takes the caption from it.
void TopLevelImpl::SetText(const std::string& t) {
    text = t;
    if (outer) {
        outer->caption = ToQString(t);
        outer->setWindowTitle(outer->caption);
        outer->update();
    }
}

// Does not call the base method, which would disable the widget and change the look of the
// controls. The flag is enough, since the filter reads it at each event.
void TopLevelImpl::SetEnabled(bool enable) {
    enabled = enable;
    InstallDisabledWindowInput();
}

void TopLevelImpl::ControlDisabled(WindowImpl* control) {
    // A disabled control loses the focus to nobody (the window itself keeps the keys), and
    // gets it back when it is enabled again while no other control has taken it.
    if (!control->widget || !control->widget->hasFocus() || !outer)
        return;
    // Kept as a handle rather than a pointer: it is only compared, and handle values are not given
    // out twice.
    lostFocus = control->handle;
    outer->setFocus(Qt::OtherFocusReason);
}

// Only the control that last lost the focus by being disabled is remembered. The focus counts as
// free when nobody has it or it lies on the window or its client; otherwise the user's or the
// program's newer choice stands.
void TopLevelImpl::ControlEnabled(WindowImpl* control) {
    if (lostFocus != control->handle || !outer || !control->widget)
        return;
    lostFocus = nullptr;
    QWidget* focus = outer->focusWidget();
    if (!focus || focus == outer || focus == outer->client)
        control->widget->setFocus(Qt::OtherFocusReason);
}

// Keeps WS_VISIBLE in step with the widget. Every command but SW_HIDE shows the window, and only
// SW_SHOWMAXIMIZED changes its size. Activation comes last because Activate ignores a window that
// is not visible.
void TopLevelImpl::Show(int command) {
    if (!outer)
        return;
    if (command == SW_HIDE) {
        outer->hide();
        style &= ~WS_VISIBLE;
        return;
    }
    style |= WS_VISIBLE;
    if (command == SW_SHOWMAXIMIZED) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen)
            outer->setGeometry(screen->geometry());
    }
    outer->show();
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) // it has no stacking
        outer->raise();
    win::detail::Activate(outer);
}

// A window at (100, 50) with a 5-pixel frame and a caption has its client origin at (105, 74).
QPoint TopLevelImpl::ClientOrigin(WindowImpl* owner) {
    auto* top = dynamic_cast<TopLevelImpl*>(owner);
    if (!top || !top->outer)
        return QPoint(0, 0);
    return top->outer->geometry().topLeft() + top->outer->client->geometry().topLeft();
}

// Closes nothing by itself: with no object to handle WM_CLOSE, the class procedure just returns 0.
// A handler may destroy the window, so callers should not touch the record afterwards.
void TopLevelImpl::RequestClose() {
    Send(this, WM_CLOSE, 0, 0);
}

void TopLevelImpl::Invalidate(bool) {
    if (!outer)
        return;
    outer->update();
    // The search is recursive, so widgets nested inside controls are repainted too.
    for (auto* child : outer->findChildren<QWidget*>())
        child->update();
}

namespace {

// The client area of a FrameWnd: painted through OnPaint with a DC on the widget's own painter,
// so a paint costs no picture of the window's size. Qt paints it when it is shown and when the
// frame's text or size changes; a modal dialog that disables its owner leaves the widgets
// enabled, so that is no reason to paint.
class FrameClient : public QWidget {
public:
    explicit FrameClient(TopLevelImpl* impl) : impl(impl) {}
    TopLevelImpl* impl;

protected:
    void paintEvent(QPaintEvent*) override {
        // No object is attached before Attach or after Detach; then only the background is
        // painted.
        auto* frame = impl && impl->object ? dynamic_cast<FrameWnd*>(impl->object) : nullptr;
        QPainter p(this);
        p.fillRect(rect(), DialogBackground());
        if (frame) {
            HDC dc = CreatePaintDC(&p, font());
            frame->OnPaint(dc, RECT{0, 0, width(), height()});
            // The DC draws through the local painter, so it has to go before the painter does.
            DeleteDC(dc);
        }
    }
};

} // namespace

} // namespace win::detail

namespace win {

FrameWnd::FrameWnd() = default;

// Detaching first keeps the record's destructor from calling OnWindowDestroyed on an object that
// is itself being destroyed.
FrameWnd::~FrameWnd() {
    if (auto* w = detail::FromHandle(hwnd)) {
        Detach();
        delete w;
    }
}

bool FrameWnd::Create(const std::string& title, uint32_t style, const RECT* rect) {
    if (hwnd || !HasWindowSystem())
        return false;
    // The record starts without WS_VISIBLE even if the caller asked for it; Show sets the bit at
    // the end.
    auto* top = new detail::TopLevelImpl("FRAME", style & ~WS_VISIBLE, 0);
    top->SetText(title);
    top->CreateWidget(detail::SystemFont());
    // Replace the plain client with one that paints through OnPaint.
    auto* client = new detail::FrameClient(top);
    client->setParent(top->outer);
    client->setFont(detail::SystemFont());
    delete top->outer->client;
    top->outer->client = client;
    // Both outer->client and the record's widget pointed to the deleted client, so both must be
    // moved to the new one.
    top->widget = client;
    // DestroyWindow runs this. The FrameWnd object survives it with no window and can call Create
    // again.
    top->destroy = [this, top] {
        Detach();
        delete top;
    };
    QRect geometry;
    if (rect) {
        // The rectangle is that of the whole window, frame and caption included, unlike the client
        // size that Place takes.
        geometry = QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    } else {
        QScreen* screen = QGuiApplication::primaryScreen();
        QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        // Without a rectangle the window takes the top-left quarter of the screen: 512 x 384 on
        // one of 1024 x 768.
        geometry = QRect(s.x(), s.y(), s.width() / 2, s.height() / 2);
    }
    top->outer->setGeometry(geometry);
    top->outer->setWindowTitle(detail::ToQString(title));
    // Attached before showing, so that the first paint already reaches OnPaint.
    Attach(top->handle);
    if (style & WS_VISIBLE)
        top->Show(SW_SHOW);
    return true;
}

void FrameWnd::OnPaint(HDC dc, const RECT& client) {
    HBRUSH brush = CreateSolidBrush(detail::FromQColor(detail::DialogBackground()));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}

// The menu is built anew each time it opens, so a new item appears the next time. The id comes
// back as the wParam of WM_SYSCOMMAND.
bool AppendSystemMenuItem(HWND window, UINT id, const std::string& text) {
    auto* top = dynamic_cast<detail::TopLevelImpl*>(detail::FromHandle(window));
    if (!top || !(top->style & WS_SYSMENU) || text.empty())
        return false;
    top->systemMenuItems.push_back({id, text});
    return true;
}

} // namespace win
