// The standard control classes and the control objects of the class library's shape.
#include "platform/win/controls.h"

#include "platform/win/controls_p.h"
#include "platform/win/gdi_p.h"
#include "platform/win/look_p.h"
#include "platform/win/message_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace win::detail {

namespace {

// Provides the standard dialog controls as Qt widgets painted in a Windows 3.1 look, each tied to
// an implementation object that answers the Windows messages. A registered factory builds that
// object from a dialog template item; its constructor creates the widget and SetUpControl links
// the two. User input enters at the widget, changes the shared state and reaches the dialog
// through NotifyParent. Program calls come the other way, from thin wrappers such as ComboBox
// through SendMessage to ClassProc. A combo box keeps its items twice, as strings and in Qt's
// list, and both must change together.
int CompareNoCase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Only the leading part of the text is compared, so "Sound" matches the prefix "so". An empty
// prefix matches every text.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// A zero LPARAM is read as the empty string, so a message sent without text does not reach through
// a null pointer.
const char* TextArg(LPARAM l) {
    return l ? reinterpret_cast<const char*>(l) : "";
}

// The message carries no buffer size, so the caller must provide text.size() + 1 bytes; the
// GetLBText and GetText wrappers ask for the length first. The result leaves out the final NUL:
// "yes" writes four bytes and returns 3.
LRESULT CopyOut(const std::string& text, LPARAM buffer) {
    if (!buffer)
        return CB_ERR;
    char* out = reinterpret_cast<char*>(buffer);
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = 0;
    return LRESULT(text.size());
}

// STATIC

class StaticWidget : public QWidget, public ImplLink {
public:
    explicit StaticWidget(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (!impl)
            return;
        QPainter p(this);
        // The low five bits hold one static kind as a number, not as separate flags. The frame and
        // rectangle kinds return from the switch, so only text kinds reach the code after it.
        uint32_t kind = impl->style & 0x1F;
        QRect r = rect();
        switch (kind) {
        case SS_BLACKFRAME:
            look::Frame(p, r, look::black);
            return;
        case SS_GRAYFRAME:
            look::Frame(p, r, look::shadow);
            return;
        case SS_WHITEFRAME:
            look::Frame(p, r, look::white);
            return;
        case SS_BLACKRECT:
            p.fillRect(r, look::black);
            return;
        case SS_GRAYRECT:
            p.fillRect(r, look::shadow);
            return;
        case SS_WHITERECT:
            p.fillRect(r, look::white);
            return;
        default:
            break;
        }
        p.fillRect(r, impl->background);
        int flags = Qt::AlignTop;
        if (kind == SS_CENTER)
            flags |= Qt::AlignHCenter | Qt::TextWordWrap;
        else if (kind == SS_RIGHT)
            flags |= Qt::AlignRight | Qt::TextWordWrap;
        else if (kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP)
            flags |= Qt::AlignLeft | Qt::TextSingleLine;
        else
            flags |= Qt::AlignLeft | Qt::TextWordWrap;
        QString text = ToQString(impl->Text());
        // Text drawing takes & as the mark of a mnemonic, so a control without prefixes doubles
        // it: "R&D" becomes "R&&D" and shows as "R&D".
        if (impl->style & SS_NOPREFIX)
            text.replace('&', QStringLiteral("&&"));
        p.setFont(font());
        look::Text(p, r, flags, text, impl->enabled ? impl->textColour : look::disabledText);
    }
};

// BUTTON

class ButtonWidget : public QAbstractButton, public ImplLink {
public:
    explicit ButtonWidget(QWidget* parent) : QAbstractButton(parent) {
        // Mouse, keyboard and scripted clicks all arrive through this one signal. impl is looked
        // up at the time of the click because SetUpControl sets it only after the widget is
        // constructed.
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (auto* b = dynamic_cast<ButtonImpl*>(impl))
                b->Clicked();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        auto* b = dynamic_cast<ButtonImpl*>(impl);
        if (!b)
            return;
        QPainter p(this);
        p.setFont(font());
        QString text = ToQString(b->Text());
        QColor textColour = b->enabled ? b->textColour : look::disabledText;
        QRect r = rect();
        if (b->kind == ButtonKind::Push) {
            // A button looks pressed either while Qt holds it down or after BM_SETSTATE; the two
            // states are independent.
            bool down = isDown() || b->pushed;
            bool focus = hasFocus();
            look::PushButton(p, r, look::face, down, b->isDefault || focus,
                             b->threeD ? b->bevel : 0);
            // The text is centred in a box one pixel shorter than the button and moves one pixel
            // right and down with the pressed face. The focus rectangle is centred on the same
            // box, so it moves along.
            QRect textRect = r.adjusted(0, 0, 0, -1);
            if (down)
                textRect.translate(1, 1);
            look::Text(p, textRect, Qt::AlignCenter, text, textColour);
            if (focus) {
                QSize s = look::TextSize(font(), text);
                QRect f(QPoint(0, 0), s + QSize(4, 0));
                f.moveCenter(textRect.center());
                // Clipping keeps the focus rectangle four pixels inside the button when the text
                // is too long for it.
                look::FocusRect(p, f.intersected(r.adjusted(4, 4, -4, -4)));
            }
            return;
        }
        p.fillRect(r, b->background);
        if (b->kind == ButtonKind::GroupBox) {
            QSize s = look::TextSize(font(), text);
            // The top edge runs through the middle of the caption, and the filled patch then
            // interrupts it. With a caption 50 wide and 16 high, the frame starts at y 8 and the
            // patch clears x 6 to 59. The frame must therefore be drawn first.
            look::Frame(p, r.adjusted(0, s.height() / 2, 0, 0), look::black);
            p.fillRect(QRect(6, 0, s.width() + 4, s.height()), b->background);
            look::Text(p, QRect(8, 0, s.width(), s.height()), Qt::AlignLeft, text, textColour);
            return;
        }
        const int box = 13;
        // The box is centred vertically: in a control 21 pixels high it starts at y 4. The text
        // begins at x 18, five pixels after the box.
        QRect boxRect(0, (r.height() - box) / 2, box, box);
        look::CheckBox(p, boxRect, b->check != 0, b->enabled);
        QRect textRect(box + 5, 0, r.width() - box - 5, r.height());
        look::Text(p, textRect, Qt::AlignLeft | Qt::AlignVCenter, text, textColour);
        if (hasFocus()) {
            QSize s = look::TextSize(font(), text);
            QRect f(textRect.left() - 2, (r.height() - s.height()) / 2 - 1, s.width() + 4,
                    s.height() + 2);
            look::FocusRect(p, f.intersected(r));
        }
    }
    // The focus shows only in what paintEvent draws, so both gaining and losing it must ask for a
    // repaint.
    void focusInEvent(QFocusEvent* e) override {
        QAbstractButton::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QAbstractButton::focusOutEvent(e);
        update();
    }
};

// COMBOBOX

class ComboWidget : public QComboBox, public ImplLink {
public:
    explicit ComboWidget(QWidget* parent) : QComboBox(parent) {
        // Qt emits activated for a choice by the user but not for setCurrentIndex. Selections made
        // by messages therefore send no CBN_SELCHANGE, and UserSelect has to send its own.
        connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
            if (impl)
                impl->NotifyParent(CBN_SELCHANGE);
        });
    }

protected:
    // A Windows 3.1 drop-down list: white field in a black frame, a separate arrow button.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        QRect r = rect();
        bool enabled = impl && impl->enabled;
        // The arrow button is square up to 17 pixels and overlaps the field by one column, so that
        // their black frames share a line. In a control 100 wide and 20 high, the field covers x 0
        // to 83 and the arrow x 83 to 99.
        int arrowWidth = std::min(r.height(), 17);
        QRect field(r.left(), r.top(), r.width() - arrowWidth + 1, r.height());
        QRect arrow(r.right() - arrowWidth + 1, r.top(), arrowWidth, r.height());
        p.fillRect(field, look::white);
        look::Frame(p, field, look::black);
        QRect inner = field.adjusted(2, 2, -2, -2);
        QString text = currentIndex() >= 0 ? itemText(currentIndex()) : QString();
        if (hasFocus()) {
            QSize s = look::TextSize(font(), text);
            // The highlight covers the text and two pixels on either side, not the whole field,
            // and stops at the field's inner edge.
            QRect sel(inner.left(), inner.top(), std::min(inner.width(), s.width() + 4),
                      inner.height());
            p.fillRect(sel, look::caption);
            p.setPen(look::white);
            p.drawText(sel.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
            look::FocusRect(p, sel);
        } else {
            p.setPen(enabled ? (impl ? impl->textColour : look::black) : look::disabledText);
            p.drawText(inner.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        look::PushButton(p, arrow, look::face, false, false, 2);
        look::Frame(p, arrow, look::black);
        QColor ink = enabled ? look::black : look::shadow;
        int cx = arrow.center().x(), cy = arrow.center().y() - 2;
        // The rows are 7, 5, 3 and 1 pixels wide and form a triangle pointing down; the bar below
        // it is drawn separately.
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRect(cx - 3 + i, cy + i, 7 - 2 * i, 1), ink);
        p.fillRect(QRect(cx - 3, cy + 6, 7, 2), ink);
    }
};

// LISTBOX

class ListBoxWidget : public QWidget, public ImplLink {
public:
    explicit ListBoxWidget(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        auto* l = dynamic_cast<ListBoxImpl*>(impl);
        if (!l)
            return;
        int border = (l->style & WS_BORDER) ? 1 : 0;
        int scroll = l->scrollBar && l->scrollBar->isVisible() ? l->scrollBar->width() : 0;
        // At least one pixel each way, because a very small control would otherwise give a null
        // image that cannot be painted on.
        QSize inner(std::max(1, width() - 2 * border - scroll), std::max(1, height() - 2 * border));
        QImage image(inner, QImage::Format_RGB32);
        image.fill(l->background);
        // Items are drawn into an image through a DC, since an owner-drawn list needs an HDC for
        // its DrawItem. The finished image is then painted inside the border.
        HDC dc = CreateWindowDC(&image, font());
        SetBkColor(dc, FromQColor(l->textBackground));
        // An owner-drawn list draws its own disabled look; the DC keeps the control's colour.
        bool grey = !l->enabled && !l->OwnerDraw();
        SetTextColor(dc, FromQColor(grey ? look::disabledText : l->textColour));
        auto* owner = dynamic_cast<ListBox*>(l->object);
        for (int i = l->topIndex; i < int(l->items.size()); ++i) {
            // Positions count from the first visible item: with topIndex 3 and items 16 high, item
            // 5 is drawn at y 32. An item that only partly fits at the bottom is still drawn, and
            // the image cuts it off.
            int top = l->ItemTop(i) - l->ItemTop(l->topIndex);
            if (top >= inner.height())
                break;
            RECT rc{0, top, inner.width(), top + l->ItemHeight(i)};
            // A focused list without a selection reports the focus on item 0, so an owner-drawn
            // list still has a row to mark.
            UINT state = (i == l->current ? ODS_SELECTED : 0) |
                         (hasFocus() && i == std::max(0, l->current) ? ODS_FOCUS : 0);
            if (l->OwnerDraw()) {
                // Without an attached ListBox object there is nobody to draw the items, and the
                // rows keep the background.
                if (owner) {
                    DRAWITEMSTRUCT record;
                    record.CtlType = ODT_LISTBOX;
                    record.CtlID = UINT(uint16_t(l->id));
                    record.itemID = UINT(i);
                    record.itemAction = ODA_DRAWENTIRE;
                    record.itemState = state;
                    record.hwndItem = l->handle;
                    record.hDC = dc;
                    record.rcItem = rc;
                    owner->DrawItem(&record);
                }
            } else {
                if (state & ODS_SELECTED) {
                    HBRUSH b = CreateSolidBrush(RGB(0, 0, 128));
                    FillRect(dc, &rc, b);
                    DeleteObject(b);
                }
                // For an unselected item this sets the colour the DC already has. That way oldText
                // is valid in both cases and can be restored without another test.
                COLORREF oldText = SetTextColor(dc, (state & ODS_SELECTED) ? RGB(255, 255, 255)
                                                                           : GetTextColor(dc));
                int oldMode = SetBkMode(dc, TRANSPARENT);
                RECT tr{rc.left + 2, rc.top, rc.right, rc.bottom};
                DrawText(dc, l->items[size_t(i)], &tr, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
                SetBkMode(dc, oldMode);
                SetTextColor(dc, oldText);
            }
        }
        DeleteDC(dc);
        QPainter p(this);
        p.drawImage(border, border, image);
        if (border)
            look::Frame(p, rect(), look::black);
    }
    void mousePressEvent(QMouseEvent* e) override {
        auto* l = dynamic_cast<ListBoxImpl*>(impl);
        if (!l || !l->enabled)
            return;
        // Turns the click into a position in the whole list, scrolled part included. With topIndex
        // 3 and items 16 high, a click at y 20 becomes 68 and falls in item 4, which covers 64 to
        // 79.
        int y = int(e->position().y()) + l->ItemTop(l->topIndex);
        for (int i = 0; i < int(l->items.size()); ++i) {
            if (y >= l->ItemTop(i) && y < l->ItemTop(i) + l->ItemHeight(i)) {
                // A click on the item already selected sends nothing. The new selection is stored
                // before the notification, so a handler that asks for it gets the new one, and the
                // loop is left right after, so a handler may change the items.
                if (l->current != i) {
                    l->current = i;
                    update();
                    if (l->style & LBS_NOTIFY)
                        l->NotifyParent(LBN_SELCHANGE);
                }
                break;
            }
        }
    }
    void resizeEvent(QResizeEvent*) override {
        if (auto* l = dynamic_cast<ListBoxImpl*>(impl))
            l->UpdateScrollBar();
    }
};

} // namespace

QRect ItemRect(const DialogItemTemplate& item) {
    return QRect(DluX(item.x), DluY(item.y), DluX(item.cx), DluY(item.cy));
}

// Called from each control's constructor once its widget exists. The widget must be stored before
// the text is set, because EditImpl::SetText does nothing without one.
void SetUpControl(WindowImpl* control, QWidget* widget, ImplLink* link,
                  const DialogItemTemplate& item) {
    control->widget = widget;
    control->link = link;
    link->impl = control;
    control->SetText(item.text);
    widget->setGeometry(ItemRect(item));
    widget->setVisible((item.style & WS_VISIBLE) != 0);
    widget->setEnabled((item.style & WS_DISABLED) == 0);
    widget->setFocusPolicy(control->TakesFocus() ? Qt::StrongFocus : Qt::NoFocus);
}

StaticImpl::StaticImpl(const DialogItemTemplate& item, QWidget* parent)
    : WindowImpl("STATIC", item.style, int16_t(item.id)) {
    auto* w = new StaticWidget(parent);
    SetUpControl(this, w, w, item);
}

ButtonImpl::ButtonImpl(const DialogItemTemplate& item, QWidget* parent, ButtonKind kind, int bevel)
    : WindowImpl("BUTTON", item.style, int16_t(item.id)), kind(kind), bevel(bevel) {
    auto* w = new ButtonWidget(parent);
    // The low four bits are a button type and are compared as a whole. Default is a matter of the
    // push button's border and does not make a separate ButtonKind.
    isDefault = kind == ButtonKind::Push && (item.style & 0xF) == BS_DEFPUSHBUTTON;
    SetUpControl(this, w, w, item);
    // Must follow SetUpControl, which has just set a focus policy of its own.
    if (kind == ButtonKind::GroupBox)
        w->setFocusPolicy(Qt::NoFocus);
}

// Goes through Qt's click(), so a scripted click takes the same path as a real one and has no
// effect on a disabled button. The focus moves first, so the control that loses it is told before
// the click's handler runs. A group box leaves the request to the base class.
bool ButtonImpl::UserClick(std::string* reason) {
    if (kind == ButtonKind::GroupBox)
        return WindowImpl::UserClick(reason);
    if (auto* w = dynamic_cast<QAbstractButton*>(widget.data())) {
        // A click gives the focus to a button that takes it, as the mouse does.
        if (TakesFocus()) {
            Activate(w->window());
            w->setFocus(Qt::MouseFocusReason);
        }
        w->click();
    }
    return true;
}

// Only an automatic check box changes its own mark; a plain one waits for the program to send
// BM_SETCHECK. The mark changes before BN_CLICKED goes out, so a handler that calls GetCheck reads
// the new state.
void ButtonImpl::Clicked() {
    if (kind == ButtonKind::AutoCheckBox) {
        check = check ? 0 : 1;
        Refresh();
    }
    NotifyParent(BN_CLICKED);
}

LRESULT ButtonImpl::ClassProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case BM_GETCHECK:
        return kind == ButtonKind::Push ? 0 : check;
    case BM_SETCHECK:
        if (kind != ButtonKind::Push) {
            // Any value other than zero is stored as 1, so there is no third state.
            check = int(wParam) ? 1 : 0;
            Refresh();
        }
        return 0;
    case BM_GETSTATE:
        // The states are combined as bits: 1 checked, 4 pushed, 8 focused. A checked box with the
        // focus gives 9.
        return (check ? 1 : 0) | (pushed ? 4 : 0) | (widget && widget->hasFocus() ? 8 : 0);
    case BM_SETSTATE:
        pushed = wParam != 0;
        Refresh();
        return 0;
    default:
        return WindowImpl::ClassProc(message, wParam, lParam);
    }
}

ComboImpl::ComboImpl(const DialogItemTemplate& item, QWidget* parent)
    : WindowImpl("COMBOBOX", item.style, int16_t(item.id)) {
    auto* w = new ComboWidget(parent);
    sorted = (item.style & CBS_SORT) != 0;
    SetUpControl(this, w, w, item);
    // The template height is the dropped-down height; the field is one line of the font.
    QRect r = ItemRect(item);
    // SetUpControl has given the widget the full template height, so the geometry is set again
    // here with the field's height.
    int fieldHeight = QFontMetrics(parent->font()).height() + 8;
    w->setGeometry(r.x(), r.y(), r.width(), fieldHeight);
    int lineHeight = QFontMetrics(parent->font()).height() + 2;
    w->setMaxVisibleItems(std::max(1, (r.height() - fieldHeight - 2) / lineHeight));
    w->setCurrentIndex(-1);
}

QComboBox* ComboImpl::Combo() const {
    return qobject_cast<QComboBox*>(widget.data());
}

// The current index of Qt's list is used directly as an index into items, which is why every
// insertion and removal has to be made in both.
std::string ComboImpl::Text() const {
    QComboBox* c = Combo();
    if (!c || c->currentIndex() < 0)
        return {};
    return items[size_t(c->currentIndex())];
}

// Looks first at the item after start and wraps round, reaching start itself last: with 4 items
// and start 1 the order is 2, 3, 0, 1. A start of -1, or one past the end, begins at item 0.
int ComboImpl::Find(int start, const std::string& prefix, bool exact) const {
    int n = int(items.size());
    if (n == 0)
        return CB_ERR;
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        const std::string& t = items[size_t(i)];
        if (exact ? CompareNoCase(t, prefix) == 0 : StartsWithNoCase(t, prefix))
            return i;
    }
    return CB_ERR;
}

// The script's text must equal an item exactly, including case, unlike the searches by message.
// The notification goes out even if the item was already selected.
bool ComboImpl::UserSelect(const std::string& item, std::string* reason) {
    QComboBox* c = Combo();
    auto it = std::find(items.begin(), items.end(), item);
    if (!c || it == items.end()) {
        *reason = "combo box " + std::to_string(id) + " has no item \"" + item + "\"";
        return false;
    }
    c->setCurrentIndex(int(it - items.begin()));
    NotifyParent(CBN_SELCHANGE);
    return true;
}

LRESULT ComboImpl::ClassProc(UINT message, WPARAM wParam, LPARAM lParam) {
    QComboBox* c = Combo();
    if (!c)
        return CB_ERR;
    int n = int(items.size());
    switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        std::string t = TextArg(lParam);
        // The default is to append, which also serves an insertion index of -1 or beyond the end.
        // A sorted box places an added string after those equal to it, which needs items already
        // in order; CB_INSERTSTRING ignores the sorting.
        int index = n;
        if (message == CB_INSERTSTRING && int(wParam) >= 0 && int(wParam) <= n)
            index = int(wParam);
        else if (message == CB_ADDSTRING && sorted)
            index = int(std::upper_bound(items.begin(), items.end(), t,
                                         [](const std::string& a, const std::string& b) {
                                             return CompareNoCase(a, b) < 0;
                                         }) -
                        items.begin());
        items.insert(items.begin() + index, t);
        // Read before the insertion, because Qt selects an item by itself when it is the first one
        // put into an empty combo box.
        int selected = c->currentIndex();
        c->insertItem(index, ToQString(t));
        // Inserting before the selection keeps the same item selected; none stays none.
        c->setCurrentIndex(selected < 0 ? -1 : (index <= selected ? selected + 1 : selected));
        return index;
    }
    case CB_DELETESTRING: {
        int i = int(wParam);
        if (i < 0 || i >= n)
            return CB_ERR;
        // Deleting the selected item leaves no selection, and deleting one before it moves the
        // index down so that the same item stays selected: with 4 selected, deleting 2 gives 3.
        int selected = c->currentIndex();
        items.erase(items.begin() + i);
        c->removeItem(i);
        c->setCurrentIndex(selected == i ? -1 : (selected > i ? selected - 1 : selected));
        return LRESULT(items.size());
    }
    case CB_GETCOUNT:
        return n;
    case CB_GETCURSEL:
        return c->currentIndex() < 0 ? CB_ERR : c->currentIndex();
    case CB_SETCURSEL: {
        // The detour through intptr_t brings back a negative index that the wrapper passed as
        // WPARAM. An index of -1 is the way to clear the selection, and CB_ERR is then the normal
        // answer.
        int i = int(intptr_t(wParam));
        if (i < 0 || i >= n) {
            c->setCurrentIndex(-1);
            return CB_ERR;
        }
        c->setCurrentIndex(i);
        return i;
    }
    case CB_GETLBTEXT: {
        int i = int(wParam);
        if (i < 0 || i >= n)
            return CB_ERR;
        return CopyOut(items[size_t(i)], lParam);
    }
    case CB_GETLBTEXTLEN: {
        int i = int(wParam);
        return (i < 0 || i >= n) ? CB_ERR : LRESULT(items[size_t(i)].size());
    }
    case CB_RESETCONTENT:
        items.clear();
        c->clear();
        c->setCurrentIndex(-1);
        return 0;
    case CB_FINDSTRING:
        return Find(int(intptr_t(wParam)), TextArg(lParam), false);
    // When nothing matches, the old selection stays. A match is selected without telling the
    // parent.
    case CB_SELECTSTRING: {
        int i = Find(int(intptr_t(wParam)), TextArg(lParam), false);
        if (i != CB_ERR)
            c->setCurrentIndex(i);
        return i;
    }
    // The text of this control is that of its selected item, so it cannot be set on its own.
    case WM_SETTEXT:
        return CB_ERR;
    default:
        return WindowImpl::ClassProc(message, wParam, lParam);
    }
}

ListBoxImpl::ListBoxImpl(const DialogItemTemplate& item, QWidget* parent)
    : WindowImpl("LISTBOX", item.style, int16_t(item.id)) {
    auto* w = new ListBoxWidget(parent);
    SetUpControl(this, w, w, item);
    // One line of the font is the starting height; an owner or LB_SETITEMHEIGHT can replace it
    // later.
    itemHeight = QFontMetrics(parent->font()).height();
    if (style & WS_VSCROLL) {
        scrollBar = new QScrollBar(Qt::Vertical, w);
        scrollBar->hide();
        // The scroll bar's value is an item index, not a pixel offset, and becomes topIndex
        // unchanged.
        QObject::connect(scrollBar, &QScrollBar::valueChanged, w, [this](int v) {
            topIndex = v;
            if (widget)
                widget->update();
        });
    }
    UpdateScrollBar();
}

// The ListBox object is not yet attached in the constructor, so the common item height is asked
// for here, once. The record starts with the font's height, which stays if the owner leaves it
// alone or answers outside 1 to 255. Lists with variable heights ask for each item when it is
// added instead.
void ListBoxImpl::OnAttached() {
    auto* owner = dynamic_cast<ListBox*>(object);
    if (!owner || !(style & LBS_OWNERDRAWFIXED))
        return;
    MEASUREITEMSTRUCT record;
    record.CtlType = ODT_LISTBOX;
    record.CtlID = UINT(uint16_t(id));
    record.itemID = 0;
    record.itemWidth = widget ? UINT(widget->width()) : 0;
    record.itemHeight = UINT(itemHeight);
    owner->MeasureItem(&record);
    if (record.itemHeight >= 1 && record.itemHeight <= 255)
        itemHeight = int(record.itemHeight);
    UpdateScrollBar();
    Refresh();
}

int ListBoxImpl::ItemHeight(int index) const {
    if ((style & LBS_OWNERDRAWVARIABLE) && index >= 0 && index < int(heights.size()))
        return heights[size_t(index)];
    return itemHeight;
}

// The index may equal the number of items, which gives the height of the whole list, as
// UpdateScrollBar needs. With variable heights 10, 20 and 15, item 2 starts at 30 and the total is
// 45.
int ListBoxImpl::ItemTop(int index) const {
    if (!(style & LBS_OWNERDRAWVARIABLE))
        return index * itemHeight;
    int top = 0;
    for (int i = 0; i < index; ++i)
        top += ItemHeight(i);
    return top;
}

// Has to run after any change to the items, their heights or the size of the widget, since both
// the range and the bar's visibility follow from them.
void ListBoxImpl::UpdateScrollBar() {
    if (!scrollBar || !widget)
        return;
    int visible = widget->height();
    int total = ItemTop(int(items.size()));
    bool need = total > visible;
    scrollBar->setVisible(need);
    if (need) {
        int w = 16;
        scrollBar->setGeometry(widget->width() - w, 0, w, widget->height());
        // Scrolled by items; the last page shows the last item at the bottom.
        int fits = 0, h = 0;
        // Counts from the end how many items fit whole. With 10 items of 16 pixels in a height of
        // 100, 6 fit, so the range is 0 to 4 and position 4 shows items 4 to 9.
        for (int i = int(items.size()) - 1; i >= 0 && h + ItemHeight(i) <= visible; --i) {
            h += ItemHeight(i);
            ++fits;
        }
        // Counting at least one item keeps the last one reachable even when it is taller than the
        // list.
        scrollBar->setRange(0, std::max(0, int(items.size()) - std::max(1, fits)));
    } else {
        scrollBar->setRange(0, 0);
        // Without a bar there is no way to scroll back, so the list returns to its first item.
        topIndex = 0;
    }
}

LRESULT ListBoxImpl::ClassProc(UINT message, WPARAM wParam, LPARAM lParam) {
    int n = int(items.size());
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        // In an owner-drawn list without LBS_HASSTRINGS, lParam is the program's own value and
        // need not point to text, so it must not be read as a string. An empty string then holds
        // the item's place.
        std::string t =
            (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) && !(style & LBS_HASSTRINGS)
                ? std::string()
                : std::string(TextArg(lParam));
        int index = n;
        if (message == LB_INSERTSTRING && int(wParam) >= 0 && int(wParam) <= n)
            index = int(wParam);
        else if (message == LB_ADDSTRING && (style & LBS_SORT))
            index = int(std::upper_bound(items.begin(), items.end(), t,
                                         [](const std::string& a, const std::string& b) {
                                             return CompareNoCase(a, b) < 0;
                                         }) -
                        items.begin());
        items.insert(items.begin() + index, t);
        if (style & LBS_OWNERDRAWVARIABLE) {
            // The item is already in the list when its owner measures it, so MeasureItem can ask
            // for its text. The common height is the proposal, and it stays if the answer is
            // outside 1 to 255.
            int h = itemHeight;
            if (auto* owner = dynamic_cast<ListBox*>(object)) {
                MEASUREITEMSTRUCT record;
                record.CtlType = ODT_LISTBOX;
                record.CtlID = UINT(uint16_t(id));
                record.itemID = UINT(index);
                record.itemWidth = widget ? UINT(widget->width()) : 0;
                record.itemHeight = UINT(itemHeight);
                owner->MeasureItem(&record);
                if (record.itemHeight >= 1 && record.itemHeight <= 255)
                    h = int(record.itemHeight);
            }
            // heights must keep one entry per item at the same index, or later items would be
            // drawn with their neighbours' heights.
            heights.insert(heights.begin() + index, h);
        }
        // An item inserted at or before the selection pushes it down by one. No selection, -1, is
        // below every index and stays.
        if (current >= index)
            ++current;
        UpdateScrollBar();
        Refresh();
        return index;
    }
    case LB_DELETESTRING: {
        int i = int(wParam);
        if (i < 0 || i >= n)
            return LB_ERR;
        items.erase(items.begin() + i);
        // heights is filled only for lists with variable heights; for others it is empty and there
        // is nothing to remove.
        if (i < int(heights.size()))
            heights.erase(heights.begin() + i);
        if (current == i)
            current = -1;
        else if (current > i)
            --current;
        UpdateScrollBar();
        Refresh();
        return LRESULT(items.size());
    }
    case LB_RESETCONTENT:
        items.clear();
        heights.clear();
        current = -1;
        UpdateScrollBar();
        Refresh();
        return 0;
    case LB_GETCOUNT:
        return n;
    case LB_GETCURSEL:
        return current;
    case LB_SETCURSEL: {
        int i = int(intptr_t(wParam));
        // An index outside the list clears the selection. As with a combo box, a selection made by
        // message does not notify the parent, unlike a mouse click.
        current = (i >= 0 && i < n) ? i : -1;
        Refresh();
        return current == -1 && i != -1 ? LB_ERR : current;
    }
    case LB_GETTEXT: {
        int i = int(wParam);
        if (i < 0 || i >= n)
            return LB_ERR;
        return CopyOut(items[size_t(i)], lParam);
    }
    case LB_GETTEXTLEN: {
        int i = int(wParam);
        return (i < 0 || i >= n) ? LB_ERR : LRESULT(items[size_t(i)].size());
    }
    case LB_SETITEMHEIGHT: {
        int h = int(lParam);
        // The same limits as for a height given by MeasureItem.
        if (h < 1 || h > 255)
            return LB_ERR;
        // With variable heights only the item in wParam changes; otherwise the height applies to
        // the whole list and wParam is ignored.
        if (style & LBS_OWNERDRAWVARIABLE) {
            int i = int(wParam);
            if (i < 0 || i >= int(heights.size()))
                return LB_ERR;
            heights[size_t(i)] = h;
        } else {
            itemHeight = h;
        }
        UpdateScrollBar();
        Refresh();
        return 0;
    }
    case LB_GETITEMHEIGHT:
        return ItemHeight(int(wParam));
    default:
        return WindowImpl::ClassProc(message, wParam, lParam);
    }
}

// EDIT

EditWidget::EditWidget(QWidget* parent) : QLineEdit(parent) {
    // Qt's frame is switched off because paintEvent draws the border itself.
    setFrame(false);
    setTextMargins(2, 0, 2, 0);
    setContextMenuPolicy(Qt::NoContextMenu);
}

// Keys go three ways. Those that belong to the dialog are ignored, so that Qt offers them to the
// parent. Backspace and printable characters become WM_CHAR, so that an Edit object can filter
// them. The rest are left to QLineEdit, and their result is checked afterwards.
void EditWidget::keyPressEvent(QKeyEvent* e) {
    auto* edit = dynamic_cast<EditImpl*>(impl);
    if (!edit) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        e->ignore();
        return;
    case Qt::Key_Backspace:
        edit->UserChar(8);
        return;
    default:
        break;
    }
    QString typed = e->text();
    if (typed.size() == 1 && typed[0].isPrint() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        std::string ansi = FromQString(typed);
        // A WM_CHAR carries one ANSI byte, so only a character that converts to exactly one is
        // sent.
        if (ansi.size() == 1)
            edit->UserChar(static_cast<unsigned char>(ansi[0]));
        return;
    }
    // Other keys (arrows, Home, End, Delete, paste) edit the field directly.
    QString before = text();
    QLineEdit::keyPressEvent(e);
    if (text() != before) {
        // QLineEdit has already made the change, so a refusal means putting the old text back. The
        // character is passed as 0 because no single typed character lies behind such an edit.
        if (!edit->Accepts(0, text())) {
            setText(before);
            MessageBeep(UINT(-1));
            return;
        }
        edit->UserChanged();
    }
}

void EditWidget::paintEvent(QPaintEvent* e) {
    // The field is painted first so that the border lies on top of it. The three-dimensional
    // border takes two pixels: the sunken edge outside and a black frame within.
    QLineEdit::paintEvent(e);
    QPainter p(this);
    if (threeD) {
        look::Sunken(p, rect());
        look::Frame(p, rect().adjusted(1, 1, -1, -1), look::black);
    } else if (impl && (impl->style & WS_BORDER)) {
        look::Frame(p, rect(), look::black);
    }
}

void EditWidget::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Coming by Tab selects the whole text, so typing replaces it; a click with the mouse leaves
    // the cursor where it was set.
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)
        selectAll();
}

EditImpl::EditImpl(const DialogItemTemplate& item, QWidget* parent)
    : WindowImpl("EDIT", item.style, int16_t(item.id)) {
    auto* w = new EditWidget(parent);
    SetUpControl(this, w, w, item);
    // The low two bits hold the alignment as a number; anything but right or centre keeps Qt's
    // default.
    if ((item.style & 0x3) == ES_RIGHT)
        w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if ((item.style & 0x3) == ES_CENTER)
        w->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, look::caption);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    w->setPalette(palette);
}

QLineEdit* EditImpl::Line() const {
    return qobject_cast<QLineEdit*>(widget.data());
}

std::string EditImpl::Text() const {
    QLineEdit* l = Line();
    return l ? FromQString(l->text()) : std::string();
}

// The cursor goes to the start so that a text longer than the field shows its beginning. A text
// set this way sends no EN_CHANGE; that is left to the user's edits.
void EditImpl::SetText(const std::string& t) {
    if (QLineEdit* l = Line()) {
        l->setText(ToQString(t));
        l->setCursorPosition(0);
    }
}

// The plain field takes everything. An override receives the typed character, or 0 for other
// edits, and the text as it would stand after the change.
bool EditImpl::Accepts(unsigned char, const QString&) const {
    return true;
}

void EditImpl::UserChanged() {
    NotifyParent(EN_CHANGE);
}

// Sent as a message instead of calling InsertChar directly, so that an attached Edit object sees
// the character first in OnChar. Passed on from there, it comes back through ClassProc to
// InsertChar. The 1 is the repeat count.
void EditImpl::UserChar(unsigned char character) {
    Send(this, WM_CHAR, character, 1);
}

void EditImpl::InsertChar(unsigned char character) {
    QLineEdit* l = Line();
    if (!l)
        return;
    QString before = l->text();
    // Backspace removes the selection if there is one, otherwise the character before the cursor.
    // Other control characters have no effect.
    if (character == 8) {
        if (l->hasSelectedText())
            l->del();
        else
            l->backspace();
    } else if (character >= 32) {
        // Counts only the text that will remain, since the selection is about to be replaced. In a
        // field limited to 10 characters, with 10 present and 3 selected, length is 7 and typing
        // is still possible.
        int length = int(before.size()) - int(l->selectedText().size());
        QString typed = ToQString(std::string(1, char(character)));
        QString after = before;
        int start = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
        // Builds the result without touching the field, so that a refusal leaves text, cursor and
        // selection alone. With "23" selected in "1234", typing 9 gives "194".
        after.replace(start, int(l->selectedText().size()), typed);
        if (length >= limit || !Accepts(character, after)) {
            MessageBeep(UINT(-1));
            return;
        }
        l->insert(typed);
    }
    // Backspace at the start of the field, for example, changes nothing and must not send
    // EN_CHANGE.
    if (l->text() != before)
        UserChanged();
}

// The window is activated first so that the field can really receive the focus. The explicit
// selectAll is needed when the field already has it, as no focus event then comes to select the
// text.
void EditImpl::FocusSelectAll() {
    if (QLineEdit* l = Line()) {
        if (QWidget* tl = l->window())
            win::detail::Activate(tl);
        l->setFocus(Qt::TabFocusReason);
        l->selectAll();
    }
}

bool EditImpl::UserType(const std::string& ansi, std::string*) {
    // With the old text selected, the first character accepted replaces it.
    FocusSelectAll();
    for (char c : ansi) {
        UserChar(static_cast<unsigned char>(c));
        if (!FromHandle(handle))
            break; // the dialog went away while typing
    }
    return true;
}

// Empties the field in one step, without going through WM_CHAR, so the parent gets a single
// EN_CHANGE. A field that is already empty sends none.
bool EditImpl::UserClear(std::string*) {
    FocusSelectAll();
    QLineEdit* l = Line();
    if (l && !l->text().isEmpty()) {
        l->clear();
        UserChanged();
    }
    return true;
}

LRESULT EditImpl::ClassProc(UINT message, WPARAM wParam, LPARAM lParam) {
    QLineEdit* l = Line();
    if (!l)
        return 0;
    switch (message) {
    case WM_CHAR:
        InsertChar(static_cast<unsigned char>(wParam));
        return 0;
    case EM_LIMITTEXT:
        // A count of 0 asks for the largest limit, here 30000. InsertChar applies the limit, to
        // typed characters.
        limit = wParam == 0 ? 30000 : int(wParam);
        return 0;
    case EM_LINELENGTH: {
        int length = int(l->text().size());
        // For -1 the answer is the number of characters not selected: 10 characters with 3
        // selected give 7.
        if (intptr_t(wParam) == -1)
            length -= int(l->selectedText().size());
        return length;
    }
    case EM_GETSEL: {
        int start = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
        int end = start + int(l->selectedText().size());
        // The end is in the high word and the start in the low one: a selection from 2 to 5 gives
        // 0x00050002. Without a selection both are the cursor position.
        return LRESULT((uint32_t(end) << 16) | uint32_t(start));
    }
    case EM_SETSEL: {
        int start = int(intptr_t(wParam));
        int end = int(lParam);
        int n = int(l->text().size());
        // A negative start removes the selection, while a negative end means the end of the text.
        // So (0, -1) selects everything, and (2, -1) in a text of 8 characters selects the last 6.
        if (start < 0) {
            l->deselect();
            return 0;
        }
        if (end < 0 || end > n)
            end = n;
        start = std::min(start, n);
        l->setSelection(start, end - start);
        return 0;
    }
    case EM_REPLACESEL:
        // insert replaces the selection, or adds the text at the cursor when nothing is selected.
        l->insert(ToQString(TextArg(lParam)));
        return 0;
    default:
        return WindowImpl::ClassProc(message, wParam, lParam);
    }
}

// The flag lets this be called from several places; only the first call registers the factories.
void RegisterStandardClasses() {
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterControlClass("STATIC", [](const DialogItemTemplate& item, QWidget* parent) {
        return std::unique_ptr<WindowImpl>(new StaticImpl(item, parent));
    });
    RegisterControlClass("BUTTON", [](const DialogItemTemplate& item, QWidget* parent) {
        // The low four bits hold the type as a number. Any type not tested here becomes a push
        // button, including BS_DEFPUSHBUTTON, which ButtonImpl recognises itself.
        uint32_t kind = item.style & 0xF;
        ButtonKind k = ButtonKind::Push;
        if (kind == BS_CHECKBOX)
            k = ButtonKind::CheckBox;
        else if (kind == BS_AUTOCHECKBOX)
            k = ButtonKind::AutoCheckBox;
        else if (kind == BS_GROUPBOX)
            k = ButtonKind::GroupBox;
        return std::unique_ptr<WindowImpl>(new ButtonImpl(item, parent, k));
    });
    RegisterControlClass("COMBOBOX", [](const DialogItemTemplate& item, QWidget* parent) {
        return std::unique_ptr<WindowImpl>(new ComboImpl(item, parent));
    });
    RegisterControlClass("LISTBOX", [](const DialogItemTemplate& item, QWidget* parent) {
        return std::unique_ptr<WindowImpl>(new ListBoxImpl(item, parent));
    });
    RegisterControlClass("EDIT", [](const DialogItemTemplate& item, QWidget* parent) {
        return std::unique_ptr<WindowImpl>(new EditImpl(item, parent));
    });
}

} // namespace win::detail

namespace win {

// The pointer has to be valid only during the call, because ClassProc copies the text into its own
// list.
int ComboBox::AddString(const std::string& text) {
    return int(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}
void ComboBox::ResetContent() {
    SendMessage(CB_RESETCONTENT);
}
int ComboBox::GetCount() const {
    return int(win::SendMessage(hwnd, CB_GETCOUNT));
}
int ComboBox::GetCurSel() const {
    // Without a live window the answer is CB_ERR, the same as for no selection.
    return detail::FromHandle(hwnd) ? int(win::SendMessage(hwnd, CB_GETCURSEL)) : CB_ERR;
}
int ComboBox::SetCurSel(int index) {
    return int(SendMessage(CB_SETCURSEL, WPARAM(index)));
}
int ComboBox::SelectString(int start, const std::string& prefix) {
    return int(
        SendMessage(CB_SELECTSTRING, WPARAM(start), reinterpret_cast<LPARAM>(prefix.c_str())));
}
int ComboBox::FindString(int start, const std::string& prefix) const {
    return int(win::SendMessage(hwnd, CB_FINDSTRING, WPARAM(start),
                                reinterpret_cast<LPARAM>(prefix.c_str())));
}
int ComboBox::GetLBTextLen(int index) const {
    return detail::FromHandle(hwnd) ? int(win::SendMessage(hwnd, CB_GETLBTEXTLEN, WPARAM(index)))
                                    : CB_ERR;
}
// Asks for the length first, since CopyOut writes without knowing the buffer's size. The extra
// byte takes its final NUL and is then cut off. A bad index or a missing window empties text and
// returns CB_ERR.
int ComboBox::GetLBText(int index, std::string& text) const {
    int length = GetLBTextLen(index);
    if (length < 0) {
        text.clear();
        return CB_ERR;
    }
    std::string buffer(size_t(length) + 1, '\0');
    win::SendMessage(hwnd, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(size_t(length));
    text = buffer;
    return length;
}
// A bad index gives an empty string, which cannot be told from an empty item; use the other form
// where that matters.
std::string ComboBox::GetLBText(int index) const {
    std::string text;
    GetLBText(index, text);
    return text;
}

int ListBox::AddString(const std::string& text) {
    return detail::FromHandle(hwnd)
               ? int(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())))
               : LB_ERR;
}
void ListBox::ResetContent() {
    SendMessage(LB_RESETCONTENT);
}
int ListBox::GetCount() const {
    return int(win::SendMessage(hwnd, LB_GETCOUNT));
}
int ListBox::GetCurSel() const {
    return detail::FromHandle(hwnd) ? int(win::SendMessage(hwnd, LB_GETCURSEL)) : LB_ERR;
}
int ListBox::SetCurSel(int index) {
    return int(SendMessage(LB_SETCURSEL, WPARAM(index)));
}
// The same exchange in two steps as ComboBox::GetLBText: length first, then a buffer with one byte
// more for the NUL.
int ListBox::GetText(int index, std::string& text) const {
    int length = detail::FromHandle(hwnd)
                     ? int(win::SendMessage(hwnd, LB_GETTEXTLEN, WPARAM(index)))
                     : LB_ERR;
    if (length < 0) {
        text.clear();
        return LB_ERR;
    }
    std::string buffer(size_t(length) + 1, '\0');
    win::SendMessage(hwnd, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(size_t(length));
    text = buffer;
    return length;
}
int ListBox::SetItemHeight(int index, int height) {
    return detail::FromHandle(hwnd)
               ? int(SendMessage(LB_SETITEMHEIGHT, WPARAM(index), LPARAM(height)))
               : LB_ERR;
}
int ListBox::GetItemHeight(int index) const {
    return detail::FromHandle(hwnd) ? int(win::SendMessage(hwnd, LB_GETITEMHEIGHT, WPARAM(index)))
                                    : LB_ERR;
}
// These do nothing so that an owner-drawn list can override just what it needs: without DrawItem
// its rows stay blank, and without MeasureItem it keeps the proposed height.
void ListBox::DrawItem(DRAWITEMSTRUCT*) {}
void ListBox::MeasureItem(MEASUREITEMSTRUCT*) {}

void Edit::LimitText(int count) {
    SendMessage(EM_LIMITTEXT, WPARAM(count));
}
int Edit::LineLength(int line) const {
    return int(win::SendMessage(hwnd, EM_LINELENGTH, WPARAM(intptr_t(line))));
}
void Edit::SetSel(int start, int end) {
    SendMessage(EM_SETSEL, WPARAM(intptr_t(start)), LPARAM(end));
}
void Edit::ReplaceSel(const std::string& text) {
    SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
// Default lets the character go on to the field. An override that returns without calling it
// swallows the character.
void Edit::OnChar(UINT, UINT, UINT) {
    Default();
}
LRESULT Edit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        // The low word of lParam is the repeat count and the high word holds the flags; a
        // character from UserChar arrives with 1 and 0.
        OnChar(UINT(wParam), UINT(lParam & 0xFFFF), UINT(uintptr_t(lParam) >> 16));
        return 0;
    }
    return Wnd::WindowProc(message, wParam, lParam);
}

int Button::GetCheck() const {
    return int(win::SendMessage(hwnd, BM_GETCHECK));
}
// Has no effect on a push button, whose GetCheck stays 0.
void Button::SetCheck(int check) {
    SendMessage(BM_SETCHECK, WPARAM(check));
}

} // namespace win
