// The LISTBOX class, owner-drawn or not, and the class library's ListBox.
#include "platform/win/user/controls.h"

#include "platform/win/gdi/gdi_p.h"
#include "platform/win/user/controls_p.h"
#include "platform/win/user/look_p.h"
#include "platform/win/user/message_box.h"
#include "platform/win/user/scroll_bar_p.h"

#include <QMouseEvent>

#include <algorithm>

namespace win::detail {

namespace {

// Keeps no list state of its own: items, selection, scroll position and colours are read from the
// ListBoxImpl at each paint or click. Without one, both do nothing.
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
        // At least one pixel each way, so a list squeezed smaller than its border still has a
        // valid area.
        QSize inner(std::max(1, width() - 2 * border - scroll), std::max(1, height() - 2 * border));
        // The items draw through the widget's own painter, moved inside the border and clipped
        // to the items' area, so a paint needs no picture of the list.
        QPainter p(this);
        p.save();
        p.translate(border, border);
        p.setClipRect(QRect(QPoint(0, 0), inner));
        p.fillRect(QRect(QPoint(0, 0), inner), l->background);
        HDC dc = CreatePaintDC(&p, font());
        SetBkColor(dc, FromQColor(l->textBackground));
        // An owner-drawn list draws its own disabled look; the DC keeps the control's colour.
        bool grey = !l->enabled && !l->OwnerDraw();
        SetTextColor(dc, FromQColor(grey ? look::disabledText : l->textColour));
        auto* owner = dynamic_cast<ListBox*>(l->object);
        for (int i = l->topIndex; i < int(l->items.size()); ++i) {
            // Measured from the first visible item: with rows of 16 pixels and topIndex 3, item 5
            // is drawn at 80 - 48 = 32.
            int top = l->ItemTop(i) - l->ItemTop(l->topIndex);
            if (top >= inner.height())
                break;
            RECT rc{0, top, inner.width(), top + l->ItemHeight(i)};
            // With nothing selected, current is -1 and the focus mark falls on the first item.
            UINT state = (i == l->current ? ODS_SELECTED : 0) |
                         (hasFocus() && i == std::max(0, l->current) ? ODS_FOCUS : 0);
            if (l->OwnerDraw()) {
                // Without an attached ListBox an owner-drawn list shows only its background, as
                // nobody else can draw its items.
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
                // An unselected row sets the colour it already has; the call is made for its
                // return value, the colour to put back. Without that, rows after the selected one
                // would be white as well.
                COLORREF oldText = SetTextColor(dc, (state & ODS_SELECTED) ? RGB(255, 255, 255)
                                                                           : GetTextColor(dc));
                int oldMode = SetBkMode(dc, TRANSPARENT);
                RECT tr{rc.left + 2, rc.top, rc.right, rc.bottom};
                // DT_NOPREFIX keeps an "&" in an item as a character; elsewhere it would underline
                // the next letter.
                DrawText(dc, l->items[size_t(i)], &tr, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
                SetBkMode(dc, oldMode);
                SetTextColor(dc, oldText);
            }
        }
        // The DC draws through p, so it is released while the painter still has the state it was
        // made with.
        DeleteDC(dc);
        // Drops the shift and the clip, so the frame is drawn round the whole widget, scroll bar
        // included.
        p.restore();
        if (border)
            look::Frame(p, rect(), look::black);
    }
    void mousePressEvent(QMouseEvent* e) override {
        auto* l = dynamic_cast<ListBoxImpl*>(impl);
        if (!l || !l->enabled)
            return;
        // Turns the click into a position in the whole list, the measure ItemTop uses. With rows
        // of 16 and topIndex 3, a click at 20 becomes 68 and hits item 4, which spans 64 to 79.
        int y = int(e->position().y()) + l->ItemTop(l->topIndex);
        for (int i = 0; i < int(l->items.size()); ++i) {
            if (y >= l->ItemTop(i) && y < l->ItemTop(i) + l->ItemHeight(i)) {
                // A click on the selected item sends nothing. Otherwise current is set before the
                // parent is told, so a handler that asks for the selection gets the new one.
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

ListBoxImpl::ListBoxImpl(const DialogItemTemplate& item, QWidget* parent)
    : WindowImpl("LISTBOX", item.style, int16_t(item.id)) {
    auto* w = new ListBoxWidget(parent);
    SetUpControl(this, w, w, item);
    // One line of the parent's font is the row height until the owner or LB_SETITEMHEIGHT gives
    // another. It must be set before UpdateScrollBar, which adds up the rows.
    itemHeight = QFontMetrics(parent->font()).height();
    if (style & WS_VSCROLL) {
        scrollBar = new ClassicScrollBar(w);
        scrollBar->hide();
        // The bar counts items, not pixels, so its value is topIndex as it stands.
        QObject::connect(scrollBar, &QScrollBar::valueChanged, w, [this](int v) {
            topIndex = v;
            if (widget)
                widget->update();
        });
    }
    UpdateScrollBar();
}

// The owner is asked here because the constructor has no ListBox object to ask. Only the fixed
// style is measured here, once for all rows; the variable style asks for each item as it is added.
void ListBoxImpl::OnAttached() {
    auto* owner = dynamic_cast<ListBox*>(object);
    if (!owner || !(style & LBS_OWNERDRAWFIXED))
        return;
    MEASUREITEMSTRUCT record;
    record.CtlType = ODT_LISTBOX;
    record.CtlID = UINT(uint16_t(id));
    record.itemID = 0;
    record.itemWidth = widget ? UINT(widget->width()) : 0;
    // Filled in beforehand, so an owner that leaves the record alone keeps the font's height.
    // Answers outside 1 to 255 are ignored.
    record.itemHeight = UINT(itemHeight);
    owner->MeasureItem(&record);
    if (record.itemHeight >= 1 && record.itemHeight <= 255)
        itemHeight = int(record.itemHeight);
    UpdateScrollBar();
    Refresh();
}

// In the variable style heights runs parallel to items, and every insert or delete must change
// both. An index outside it falls back to the common height.
int ListBoxImpl::ItemHeight(int index) const {
    if ((style & LBS_OWNERDRAWVARIABLE) && index >= 0 && index < int(heights.size()))
        return heights[size_t(index)];
    return itemHeight;
}

// Adds up the rows above index. An index equal to the number of items is allowed and gives the
// height of the whole list, as UpdateScrollBar uses it.
int ListBoxImpl::ItemTop(int index) const {
    if (!(style & LBS_OWNERDRAWVARIABLE))
        return index * itemHeight;
    int top = 0;
    for (int i = 0; i < index; ++i)
        top += ItemHeight(i);
    return top;
}

// To be called after a change to the items, their heights or the widget's size; otherwise topIndex
// may point past the last full page or the bar stay when all fits.
void ListBoxImpl::UpdateScrollBar() {
    if (!scrollBar || !widget)
        return;
    int visible = widget->height();
    int total = ItemTop(int(items.size()));
    bool need = total > visible;
    scrollBar->setVisible(need);
    if (need) {
        int w = ClassicScrollBar::kWidth;
        scrollBar->setGeometry(widget->width() - w, 0, w, widget->height());
        // Scrolled by items; the last page shows the last item at the bottom.
        int fits = 0, h = 0;
        // Counts from the end how many items fill the last page. With 10 items of 16 pixels in a
        // height of 100, 6 fit (96), so the range is 0 to 4 and position 4 shows items 4 to 9.
        for (int i = int(items.size()) - 1; i >= 0 && h + ItemHeight(i) <= visible; --i) {
            h += ItemHeight(i);
            ++fits;
        }
        // An item taller than the list gives fits 0; counting it as 1 lets the bar still reach the
        // last item. If the range shrinks below the current value, the bar moves its value and
        // topIndex follows.
        scrollBar->setRange(0, std::max(0, int(items.size()) - std::max(1, fits)));
    } else {
        scrollBar->setRange(0, 0);
        topIndex = 0;
    }
}

// n is the number of items before the message changes anything; the cases below check their
// indexes against it.
LRESULT ListBoxImpl::ClassProc(UINT message, WPARAM wParam, LPARAM lParam) {
    int n = int(items.size());
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        // An owner-drawn list without LBS_HASSTRINGS does not get text in lParam, so it must not
        // be read as a string; the item is kept with an empty one.
        std::string t =
            (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) && !(style & LBS_HASSTRINGS)
                ? std::string()
                : std::string(TextArg(lParam));
        // The end is the default place: LB_INSERTSTRING with -1 or an index past the end appends,
        // and so does LB_ADDSTRING without LBS_SORT.
        int index = n;
        if (message == LB_INSERTSTRING && int(wParam) >= 0 && int(wParam) <= n)
            index = int(wParam);
        else if (message == LB_ADDSTRING && (style & LBS_SORT))
            index = int(std::upper_bound(items.begin(), items.end(), t,
                                         [](const std::string& a, const std::string& b) {
                                             // upper_bound finds the place after all equal
                                             // strings, so adding "b" to "a", "B", "c" gives index
                                             // 2. The search relies on the items being in this
                                             // order already.
                                             return CompareNoCase(a, b) < 0;
                                         }) -
                        items.begin());
        items.insert(items.begin() + index, t);
        if (style & LBS_OWNERDRAWVARIABLE) {
            // The item is in the list before its owner is asked for the height, while heights gets
            // its entry only afterwards; until then the two differ in length by one.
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
            heights.insert(heights.begin() + index, h);
        }
        // Keeps the same item selected: with current 3, an insert at 1 makes it 4. With no
        // selection, -1 is below any index and stays.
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
        // heights is filled only in the variable style, so for other lists there is nothing to
        // remove.
        if (i < int(heights.size()))
            heights.erase(heights.begin() + i);
        // Deleting the selected item leaves no selection; deleting one above it moves the index
        // down with its item.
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
        // Through intptr_t, so that the -1 which clears the selection comes back as a negative
        // number.
        int i = int(intptr_t(wParam));
        current = (i >= 0 && i < n) ? i : -1;
        Refresh();
        // Clearing with -1 and failing with a bad index both leave no selection; only the second
        // is reported as an error. The parent gets no LBN_SELCHANGE, which is sent for clicks
        // alone.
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
        if (h < 1 || h > 255)
            return LB_ERR;
        if (style & LBS_OWNERDRAWVARIABLE) {
            // Only the variable style uses the index; in the others the new height goes to all
            // rows and wParam is not looked at.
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

} // namespace win::detail

namespace win {

// The handle is tested first, so a ListBox without a window answers LB_ERR and sends nothing.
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
// Asks for the length first, which also checks the index; on failure text is emptied, so no
// earlier content is taken for the answer.
int ListBox::GetText(int index, std::string& text) const {
    int length = detail::FromHandle(hwnd)
                     ? int(win::SendMessage(hwnd, LB_GETTEXTLEN, WPARAM(index)))
                     : LB_ERR;
    if (length < 0) {
        text.clear();
        return LB_ERR;
    }
    // One byte more than the length, for the terminating null that LB_GETTEXT writes; the resize
    // cuts it off again.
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
// The defaults do nothing: an owner-drawn list whose class overrides neither shows no items and
// keeps the heights already in the record.
void ListBox::DrawItem(DRAWITEMSTRUCT*) {}
void ListBox::MeasureItem(MEASUREITEMSTRUCT*) {}

} // namespace win
