// The COMBOBOX class (drop-down lists) and the class library's ComboBox.
#include "platform/win/user/controls.h"

#include "platform/win/user/controls_p.h"
#include "platform/win/user/look_p.h"
#include "platform/win/user/message_box.h"
#include "platform/win/user/scroll_bar_p.h"
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace win::detail {

namespace {

// Keeps a combo box as two parallel lists, the ANSI strings in ComboImpl::items and the Qt strings
// in the widget, so that one index means the same item in both. Messages arrive at ClassProc,
// which changes the two together and sends no notification. A user's choice, whether from the
// closed field, the dropped-down list or automation, sets the widget's index first and then sends
// CBN_SELCHANGE. The dropped-down list is created for one opening, draws straight from items and
// deletes itself when closed. The ComboBox methods at the end turn calls into these messages.
class ComboWidget;

// The dropped-down list: a popup window of its own below the field (above it when the screen
// has no room below), as tall as the template makes the combo box, with a 3.1 scroll bar when
// the items do not fit. The highlighted item becomes the selection on Enter or a click.
class DropList : public QWidget {
public:
    DropList(ComboWidget* combo, ComboImpl* impl);
    void Open();

    // Index of the highlighted item, -1 for none. Moving it leaves the field's selection alone
    // until Commit().
    int hot = -1;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void hideEvent(QHideEvent*) override;

private:
    int Count() const { return impl ? int(impl->items.size()) : 0; }
    // The 2 is the frame's top and bottom pixel; at least one row is reported, so paging still
    // moves in a very low list. A height of 66 with 16-pixel lines gives 4.
    int Rows() const { return std::max(1, (height() - 2) / line); }
    int TopIndex() const { return bar->value(); }
    int ItemAt(QPoint p) const;
    void SetHot(int index);
    void Commit();

    // Goes null by itself when the field is destroyed, which Commit() and hideEvent() test for.
    QPointer<ComboWidget> combo;
    ComboImpl* impl;
    ClassicScrollBar* bar;
    // Row height in pixels. It is a divisor in Rows() and ItemAt(), so the constructor sets it
    // before either can run.
    int line;
};

// The closed field. QComboBox supplies the item store and the current index; its popup, painting,
// keys and wheel are all replaced here, since Qt's own would not send the dialog's notifications.
class ComboWidget : public QComboBox, public ImplLink {
public:
    explicit ComboWidget(QWidget* parent) : QComboBox(parent) {}

    // Null while no record is linked, so callers test it before use.
    ComboImpl* Impl() const { return dynamic_cast<ComboImpl*>(impl); }
    // A user's choice: the item becomes the selection and the dialog hears of it, also when it
    // is the item already selected.
    void Choose(int index) {
        ComboImpl* c = Impl();
        if (!c || index < 0 || index >= count())
            return;
        // The selection changes before the parent is told, so a handler that asks for CB_GETCURSEL
        // gets the new item.
        setCurrentIndex(index);
        c->NotifyParent(CBN_SELCHANGE);
    }
    void showPopup() override {
        ComboImpl* c = Impl();
        // One list at a time: a second call while a list exists does nothing.
        if (!c || !c->enabled || drop)
            return;
        drop = new DropList(this, c);
        drop->Open();
    }
    void hidePopup() override {
        // Closing also deletes the list (WA_DeleteOnClose), and the QPointer then clears itself.
        if (drop)
            drop->close();
    }
    // Both tests are needed: a closed list can exist, hidden, until Qt's deferred deletion runs.
    bool Dropped() const { return drop && drop->isVisible(); }

protected:
    // A Windows 3.1 drop-down list: white field in a black frame, a separate arrow button.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        QRect r = rect();
        bool enabled = impl && impl->enabled;
        // The button is square up to 17 pixels: a field 24 high gets a 17-pixel button, one 14
        // high gets 14.
        int arrowWidth = std::min(r.height(), 17);
        // The extra pixel makes field and button overlap by one column, so their black frames
        // share a line. With a width of 100 and a 17-pixel button, the field covers 0 to 83 and
        // the button 83 to 99.
        QRect field(r.left(), r.top(), r.width() - arrowWidth + 1, r.height());
        QRect arrow(r.right() - arrowWidth + 1, r.top(), arrowWidth, r.height());
        p.fillRect(field, look::white);
        look::Frame(p, field, look::black);
        QRect inner = field.adjusted(2, 2, -2, -2);
        QString text = currentIndex() >= 0 ? itemText(currentIndex()) : QString();
        // The open list counts as focus too, so the field's text stays highlighted while the popup
        // takes the keys.
        if (hasFocus() || Dropped()) {
            QSize s = look::TextSize(font(), text);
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
        look::PushButton(p, arrow, look::face, Dropped(), false, 2);
        look::Frame(p, arrow, look::black);
        QColor ink = enabled ? look::black : look::shadow;
        int cx = arrow.center().x(), cy = arrow.center().y() - 2;
        // Four rows of 7, 5, 3 and 1 pixels make the down arrow; the 7 by 2 bar follows after a
        // gap of two rows.
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRect(cx - 3 + i, cy + i, 7 - 2 * i, 1), ink);
        p.fillRect(QRect(cx - 3, cy + 6, 7, 2), ink);
    }
    // The keyboard of a closed drop-down list: F4 and Alt+Down open it; the arrows, Home, End
    // and a letter choose an item at once (a letter the next one with that first letter).
    void keyPressEvent(QKeyEvent* e) override {
        ComboImpl* c = Impl();
        if (!c) {
            QWidget::keyPressEvent(e); // NOLINT(bugprone-parent-virtual-call): not the combo's keys
            return;
        }
        bool alt = e->modifiers() & Qt::AltModifier;
        int n = count();
        int at = currentIndex();
        switch (e->key()) {
        case Qt::Key_F4:
            showPopup();
            return;
        // With nothing selected at is -1, so Down picks item 0. On the last item the index stays,
        // and the parent is still notified.
        case Qt::Key_Down:
            if (alt)
                showPopup();
            else if (n > 0)
                Choose(std::min(n - 1, at + 1));
            return;
        case Qt::Key_Up:
            if (!alt && n > 0)
                Choose(std::max(0, at - 1));
            return;
        case Qt::Key_Home:
            if (n > 0)
                Choose(0);
            return;
        case Qt::Key_End:
            if (n > 0)
                Choose(n - 1);
            return;
        default:
            break;
        }
        QString text = e->text();
        if (!alt && !(e->modifiers() & Qt::ControlModifier) && text.size() == 1 &&
            text[0].isPrint() && !text[0].isSpace()) {
            // The search starts after the current item and wraps, so repeating a letter cycles:
            // with Red, Rose, Blue and Red selected, R gives Rose, then Red again.
            int next = c->Find(at, FromQString(text), false);
            if (next != CB_ERR)
                Choose(next);
            return;
        }
        // QComboBox's own handler would, for example, let Page Down move the selection without
        // sending CBN_SELCHANGE.
        QWidget::keyPressEvent(e); // NOLINT(bugprone-parent-virtual-call): not the combo's keys
    }
    // Turning the wheel over the closed field must not change the selection; the ignored event
    // goes on to the parent.
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }

private:
    QPointer<DropList> drop;
};

// The list is a child of the field, so it cannot outlive it, yet the Popup flag makes it a window
// in screen coordinates.
DropList::DropList(ComboWidget* combo, ComboImpl* impl)
    : QWidget(combo, Qt::Popup | Qt::FramelessWindowHint), combo(combo), impl(impl) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_NoMouseReplay); // a click on the field only closes the list
    // Without tracking, Qt reports moves only while a button is held, and the highlight would not
    // follow the pointer.
    setMouseTracking(true);
    setFont(combo->font());
    line = QFontMetrics(font()).height();
    bar = new ClassicScrollBar(this);
    // Rows are drawn from the bar's value, so any scrolling needs a repaint.
    QObject::connect(bar, &QScrollBar::valueChanged, this, [this](int) { update(); });
}

void DropList::Open() {
    QRect field(combo->mapToGlobal(QPoint(0, 0)), combo->size());
    // The height is cut to whole rows. A dropHeight of 80 with 16-pixel lines gives 78 / 16 = 4
    // rows and a window 66 high, from which Rows() gets 4 again.
    int rows = std::max(1, (impl->dropHeight - 2) / line);
    int height = rows * line + 2;
    QPoint at(field.left(), field.bottom() + 1);
    if (QScreen* screen = combo->screen()) {
        QRect s = screen->geometry();
        // The list goes above only when it does not fit below and does fit above. On a screen 480
        // high, a 66-pixel list at 430 would end at 496; with the field's top at 408 it moves to
        // 342. If neither side has room it stays below.
        if (at.y() + height > s.bottom() + 1 && field.top() - height >= s.top())
            at.setY(field.top() - height);
    }
    setGeometry(QRect(at, QSize(field.width(), height)));
    bool scrolls = Count() > rows;
    bar->setVisible(scrolls);
    bar->setGeometry(width() - ClassicScrollBar::kWidth, 0, ClassicScrollBar::kWidth, height);
    // The largest value is the last possible top item: 10 items in 4 rows give 0 to 6. The range
    // must be set before the value, because the bar clamps the value to it.
    bar->setRange(0, std::max(0, Count() - rows));
    bar->setPageStep(rows);
    hot = combo->currentIndex();
    // Puts the selected item near the middle: item 5 in 4 rows makes item 3 the top one.
    if (hot >= 0)
        bar->setValue(std::clamp(hot - rows / 2, 0, bar->maximum()));
    show();
    // Repaints the field with its button pressed, which needs Dropped() to be true and so follows
    // show().
    combo->update();
}

// The item under a point, or -1 over the scroll bar, the frame or the blank space after the last
// item.
int DropList::ItemAt(QPoint p) const {
    int textRight = bar->isVisible() ? bar->x() : width();
    if (p.x() < 0 || p.x() >= textRight || p.y() < 1 || p.y() >= height() - 1)
        return -1;
    // With top item 3 and 16-pixel lines, y = 40 gives 3 + 39 / 16 = 5.
    int index = TopIndex() + (p.y() - 1) / line;
    return index < Count() ? index : -1;
}

void DropList::SetHot(int index) {
    if (Count() == 0)
        return;
    // Callers may pass an index past either end, such as hot - 1 or hot + Rows(); it stops at the
    // first or last item.
    hot = std::clamp(index, 0, Count() - 1);
    // Scrolls just far enough to show the item: with top 0 and 4 rows, item 4 makes item 1 the top
    // one.
    if (hot < TopIndex())
        bar->setValue(hot);
    else if (hot >= TopIndex() + Rows())
        bar->setValue(hot - Rows() + 1);
    update();
}

void DropList::Commit() {
    // What is needed is copied before close(), because closing hands this object over for
    // deletion. The list is off the screen before the parent's CBN_SELCHANGE handler runs.
    int chosen = hot;
    QPointer<ComboWidget> field = combo;
    close();
    if (field && chosen >= 0)
        field->Choose(chosen);
}

void DropList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    int textRight = bar->isVisible() ? bar->x() : width();
    QRect list(0, 0, textRight, height());
    p.fillRect(list, look::white);
    for (int row = 0; row < Rows(); ++row) {
        int index = TopIndex() + row;
        if (index >= Count())
            break;
        QRect r(1, 1 + row * line, textRight - 2, line);
        if (index == hot)
            p.fillRect(r, look::caption);
        p.setPen(index == hot ? look::white : look::black);
        p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   ToQString(impl->items[size_t(index)]));
    }
    // The frame comes last, over the rows' edges, and spans the full width including the scroll
    // bar's part.
    look::Frame(p, rect(), look::black);
}

void DropList::keyPressEvent(QKeyEvent* e) {
    bool alt = e->modifiers() & Qt::AltModifier;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F4:
    case Qt::Key_Tab:
        Commit();
        return;
    // Escape leaves the field's selection as it was, since moving about in the list changed only
    // hot.
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Up:
        if (alt)
            Commit();
        else
            SetHot(hot - 1);
        return;
    case Qt::Key_Down:
        if (alt)
            Commit();
        else
            SetHot(hot + 1);
        return;
    case Qt::Key_PageUp:
        SetHot(hot - Rows());
        return;
    case Qt::Key_PageDown:
        SetHot(hot + Rows());
        return;
    case Qt::Key_Home:
        SetHot(0);
        return;
    case Qt::Key_End:
        SetHot(Count() - 1);
        return;
    default:
        break;
    }
    QString text = e->text();
    if (!alt && text.size() == 1 && text[0].isPrint() && !text[0].isSpace()) {
        // Here a letter just moves the highlight; the dialog hears nothing until the item is
        // committed.
        int next = impl->Find(hot, FromQString(text), false);
        if (next != CB_ERR)
            SetHot(next);
    }
}

// Sets hot directly instead of through SetHot(): an item under the pointer is already in view, so
// no scrolling is needed. Off the items the last highlight stays.
void DropList::mouseMoveEvent(QMouseEvent* e) {
    int index = ItemAt(e->position().toPoint());
    if (index >= 0 && index != hot) {
        hot = index;
        update();
    }
}

void DropList::mouseReleaseEvent(QMouseEvent* e) {
    // A release over the frame or blank space chooses nothing and leaves the list open.
    if (e->button() == Qt::LeftButton && ItemAt(e->position().toPoint()) >= 0)
        Commit();
}

// Lets the field draw its button raised again, however the list was closed.
void DropList::hideEvent(QHideEvent*) {
    if (combo)
        combo->update();
}

void DropList::wheelEvent(QWheelEvent* e) {
    bar->setValue(bar->value() + (e->angleDelta().y() > 0 ? -1 : 1));
}

} // namespace

ComboImpl::ComboImpl(const DialogItemTemplate& item, QWidget* parent)
    : WindowImpl("COMBOBOX", item.style, int16_t(item.id)) {
    auto* w = new ComboWidget(parent);
    sorted = (item.style & CBS_SORT) != 0;
    // This gives the widget the template's full height, so the field's own geometry must be set
    // after it.
    SetUpControl(this, w, w, item);
    // The template height is the dropped-down height; the field is one line of the font.
    QRect r = ItemRect(item);
    int fieldHeight = QFontMetrics(parent->font()).height() + 8;
    w->setGeometry(r.x(), r.y(), r.width(), fieldHeight);
    // A template height of 100 pixels with a 16-pixel font gives a field of 24 and 76 left for the
    // list.
    dropHeight = std::max(0, r.height() - fieldHeight);
    w->setCurrentIndex(-1);
}

// Also true when the list is already down.
bool ComboImpl::OpenDropDown() {
    auto* w = dynamic_cast<ComboWidget*>(widget.data());
    if (!w || !enabled)
        return false;
    w->showPopup();
    return true;
}

QComboBox* ComboImpl::Combo() const {
    return qobject_cast<QComboBox*>(widget.data());
}

// Taken from items, so the text comes back in its original bytes, without a conversion through
// QString.
std::string ComboImpl::Text() const {
    QComboBox* c = Combo();
    if (!c || c->currentIndex() < 0)
        return {};
    return items[size_t(c->currentIndex())];
}

int ComboImpl::Find(int start, const std::string& prefix, bool exact) const {
    int n = int(items.size());
    if (n == 0)
        return CB_ERR;
    // The search begins after start, wraps, and tries start itself last: of 5 items, start 3 gives
    // the order 4, 0, 1, 2, 3. A start out of range, such as -1, begins at 0.
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        const std::string& t = items[size_t(i)];
        if (exact ? CompareNoCase(t, prefix) == 0 : StartsWithNoCase(t, prefix))
            return i;
    }
    return CB_ERR;
}

bool ComboImpl::UserSelect(const std::string& item, std::string* reason) {
    QComboBox* c = Combo();
    // Unlike Find(), this wants the whole text in the same case; among duplicates the first is
    // taken. On failure reason is written, so it must not be null.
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
    // The count before the message takes effect, which is what the index checks below need.
    int n = int(items.size());
    switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        std::string t = TextArg(lParam);
        int index = n;
        // CB_INSERTSTRING goes by position even in a sorted list, and an index out of range, such
        // as -1, means the end. Sorted adding puts an equal text after those present: APPLE added
        // to apple, Pear gets index 1. It relies on the items already being in that order.
        if (message == CB_INSERTSTRING && int(wParam) >= 0 && int(wParam) <= n)
            index = int(wParam);
        else if (message == CB_ADDSTRING && sorted)
            index = int(std::upper_bound(items.begin(), items.end(), t,
                                         [](const std::string& a, const std::string& b) {
                                             return CompareNoCase(a, b) < 0;
                                         }) -
                        items.begin());
        items.insert(items.begin() + index, t);
        // Read before the insertion, because QComboBox moves its index itself and selects the
        // first item put into an empty box.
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
        int selected = c->currentIndex();
        items.erase(items.begin() + i);
        c->removeItem(i);
        // Deleting the selected item leaves none selected. Otherwise the same item stays selected:
        // with 3 selected, deleting 1 makes it 2.
        c->setCurrentIndex(selected == i ? -1 : (selected > i ? selected - 1 : selected));
        return LRESULT(items.size());
    }
    case CB_GETCOUNT:
        return n;
    case CB_GETCURSEL:
        return c->currentIndex() < 0 ? CB_ERR : c->currentIndex();
    case CB_SETCURSEL: {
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
        // The caller's buffer must hold the text and a closing zero, one more than CB_GETLBTEXTLEN
        // reports.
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
    case CB_SELECTSTRING: {
        int i = Find(int(intptr_t(wParam)), TextArg(lParam), false);
        // Without a match the selection stays as it was.
        if (i != CB_ERR)
            c->setCurrentIndex(i);
        return i;
    }
    case WM_SETTEXT:
        // The field's text is that of the selected item, so it cannot be set on its own.
        return CB_ERR;
    default:
        return WindowImpl::ClassProc(message, wParam, lParam);
    }
}

} // namespace win::detail

namespace win {

int ComboBox::AddString(const std::string& text) {
    // The pointer is needed only during the call: the class copies the text into its own string.
    return int(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}
void ComboBox::ResetContent() {
    SendMessage(CB_RESETCONTENT);
}
int ComboBox::GetCount() const {
    return int(win::SendMessage(hwnd, CB_GETCOUNT));
}
int ComboBox::GetCurSel() const {
    // Without a window behind the handle the answer is CB_ERR, and no message is sent.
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
int ComboBox::GetLBText(int index, std::string& text) const {
    int length = GetLBTextLen(index);
    if (length < 0) {
        text.clear();
        return CB_ERR;
    }
    // One byte more than the length, for the zero CopyOut() writes; it is cut off again below. For
    // Red the buffer is 4 bytes, then 3.
    std::string buffer(size_t(length) + 1, '\0');
    win::SendMessage(hwnd, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(size_t(length));
    text = buffer;
    return length;
}
// Returns an empty string for a bad index as well as for an empty item; the other overload tells
// them apart.
std::string ComboBox::GetLBText(int index) const {
    std::string text;
    GetLBText(index, text);
    return text;
}

} // namespace win
