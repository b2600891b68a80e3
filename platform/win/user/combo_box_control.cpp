// The COMBOBOX class (drop-down lists) and the class library's ComboBox.
#include "platform/win/user/controls.h"

#include "platform/win/user/controls_p.h"
#include "platform/win/user/look_p.h"

#include <algorithm>

namespace win::detail {

namespace {

class ComboWidget : public QComboBox, public ImplLink {
public:
    explicit ComboWidget(QWidget* parent) : QComboBox(parent) {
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
        int arrowWidth = std::min(r.height(), 17);
        QRect field(r.left(), r.top(), r.width() - arrowWidth + 1, r.height());
        QRect arrow(r.right() - arrowWidth + 1, r.top(), arrowWidth, r.height());
        p.fillRect(field, look::white);
        look::Frame(p, field, look::black);
        QRect inner = field.adjusted(2, 2, -2, -2);
        QString text = currentIndex() >= 0 ? itemText(currentIndex()) : QString();
        if (hasFocus()) {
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
        look::PushButton(p, arrow, look::face, false, false, 2);
        look::Frame(p, arrow, look::black);
        QColor ink = enabled ? look::black : look::shadow;
        int cx = arrow.center().x(), cy = arrow.center().y() - 2;
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRect(cx - 3 + i, cy + i, 7 - 2 * i, 1), ink);
        p.fillRect(QRect(cx - 3, cy + 6, 7, 2), ink);
    }
};

} // namespace

ComboImpl::ComboImpl(const DialogItemTemplate& item, QWidget* parent)
    : WindowImpl("COMBOBOX", item.style, int16_t(item.id)) {
    auto* w = new ComboWidget(parent);
    sorted = (item.style & CBS_SORT) != 0;
    SetUpControl(this, w, w, item);
    // The template height is the dropped-down height; the field is one line of the font.
    QRect r = ItemRect(item);
    int fieldHeight = QFontMetrics(parent->font()).height() + 8;
    w->setGeometry(r.x(), r.y(), r.width(), fieldHeight);
    int lineHeight = QFontMetrics(parent->font()).height() + 2;
    w->setMaxVisibleItems(std::max(1, (r.height() - fieldHeight - 2) / lineHeight));
    w->setCurrentIndex(-1);
}

QComboBox* ComboImpl::Combo() const {
    return qobject_cast<QComboBox*>(widget.data());
}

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
        if (i != CB_ERR)
            c->setCurrentIndex(i);
        return i;
    }
    case WM_SETTEXT:
        return CB_ERR;
    default:
        return WindowImpl::ClassProc(message, wParam, lParam);
    }
}

} // namespace win::detail

namespace win {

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
    std::string buffer(size_t(length) + 1, '\0');
    win::SendMessage(hwnd, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(size_t(length));
    text = buffer;
    return length;
}
std::string ComboBox::GetLBText(int index) const {
    std::string text;
    GetLBText(index, text);
    return text;
}

} // namespace win
