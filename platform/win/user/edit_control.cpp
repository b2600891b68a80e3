// The EDIT class and the class library's Edit.
#include "platform/win/user/controls.h"

#include "platform/win/user/controls_p.h"
#include "platform/win/user/look_p.h"
#include "platform/win/user/message_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace win::detail {

// Implements a one-line text field on top of QLineEdit: a widget that receives Qt events, a window
// object that answers edit messages, and a thin wrapper that turns calls into those messages. A
// typed character or Backspace does not touch the text at once; it is sent as WM_CHAR, and the
// class procedure inserts it after the limit and acceptance tests. Other editing keys let Qt
// change the text first and put it back if it is refused. User changes that stand are reported to
// the parent as EN_CHANGE.
EditWidget::EditWidget(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setTextMargins(2, 0, 2, 0);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void EditWidget::keyPressEvent(QKeyEvent* e) {
    // When impl is null or not an EditImpl, the field behaves as a plain QLineEdit.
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
        // An ignored key event travels on to the parent widget; accepting it would keep Enter,
        // Escape and Tab in the field.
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
        // WM_CHAR carries one byte here, so a character that does not convert to exactly one byte
        // is dropped.
        std::string ansi = FromQString(typed);
        if (ansi.size() == 1)
            edit->UserChar(static_cast<unsigned char>(ansi[0]));
        return;
    }
    // Other keys (arrows, Home, End, Delete, paste) edit the field directly.
    QString before = text();
    QLineEdit::keyPressEvent(e);
    if (text() != before) {
        // There is no single typed character to test for these keys, so 0 is passed with the
        // resulting text. Keys that only move the caret leave the text equal and never get here.
        if (!edit->Accepts(0, text())) {
            setText(before);
            MessageBeep(UINT(-1));
            return;
        }
        edit->UserChanged();
    }
}

void EditWidget::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    QPainter p(this);
    // Qt's own frame is off, so the edge is drawn over the finished field.
    if (threeD) {
        look::Sunken(p, rect());
        look::Frame(p, rect().adjusted(1, 1, -1, -1), look::black);
    } else if (impl && (impl->style & WS_BORDER)) {
        look::Frame(p, rect(), look::black);
    }
}

void EditWidget::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Only Tab navigation selects everything; a mouse click keeps the caret where the user put it.
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)
        selectAll();
}

EditImpl::EditImpl(const DialogItemTemplate& item, QWidget* parent)
    : WindowImpl("EDIT", item.style, int16_t(item.id)) {
    auto* w = new EditWidget(parent);
    SetUpControl(this, w, w, item);
    // The alignment is a two-bit value, so it is masked and compared whole; neither match leaves
    // Qt's default.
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

// Moves the caret to the start and does not call UserChanged, unlike edits by the user.
void EditImpl::SetText(const std::string& t) {
    if (QLineEdit* l = Line()) {
        l->setText(ToQString(t));
        l->setCursorPosition(0);
    }
}

bool EditImpl::Accepts(unsigned char, const QString&) const {
    return true;
}

void EditImpl::UserChanged() {
    NotifyParent(EN_CHANGE);
}

void EditImpl::UserChar(unsigned char character) {
    Send(this, WM_CHAR, character, 1);
}

void EditImpl::InsertChar(unsigned char character) {
    QLineEdit* l = Line();
    if (!l)
        return;
    QString before = l->text();
    if (character == 8) {
        if (l->hasSelectedText())
            l->del();
        else
            l->backspace();
    } else if (character >= 32) {
        // Counts what remains once the selection is replaced. With limit 5 and "hello" with two
        // characters selected, length is 3, so a full field still takes the character.
        int length = int(before.size()) - int(l->selectedText().size());
        QString typed = ToQString(std::string(1, char(character)));
        QString after = before;
        int start = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
        after.replace(start, int(l->selectedText().size()), typed);
        if (length >= limit || !Accepts(character, after)) {
            MessageBeep(UINT(-1));
            return;
        }
        l->insert(typed);
    }
    // Backspace with nothing to remove leaves the text equal and sends no EN_CHANGE.
    if (l->text() != before)
        UserChanged();
}

void EditImpl::FocusSelectAll() {
    if (QLineEdit* l = Line()) {
        if (QWidget* tl = l->window())
            win::detail::Activate(tl);
        l->setFocus(Qt::TabFocusReason);
        // Needed when the field already has the focus, since no focus event then arrives to select
        // the text.
        l->selectAll();
    }
}

// Everything is selected first, so the first accepted character replaces the old text: typing "42"
// over "abc" gives "4", then "42".
bool EditImpl::UserType(const std::string& ansi, std::string*) {
    FocusSelectAll();
    for (char c : ansi) {
        UserChar(static_cast<unsigned char>(c));
        if (!FromHandle(handle))
            break; // the dialog went away while typing
    }
    return true;
}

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
        // Zero stands for the default of 30000. Text already in the field is not shortened.
        limit = wParam == 0 ? 30000 : int(wParam);
        return 0;
    case EM_LINELENGTH: {
        int length = int(l->text().size());
        // For -1 the result is the count of unselected characters: 10 with 3 selected gives 7.
        if (intptr_t(wParam) == -1)
            length -= int(l->selectedText().size());
        return length;
    }
    case EM_GETSEL: {
        int start = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
        int end = start + int(l->selectedText().size());
        // The end goes in the high word and the start in the low word; without a selection both
        // are the caret position.
        return LRESULT((uint32_t(end) << 16) | uint32_t(start));
    }
    case EM_SETSEL: {
        int start = int(intptr_t(wParam));
        int end = int(lParam);
        int n = int(l->text().size());
        if (start < 0) {
            l->deselect();
            return 0;
        }
        // A negative or too large end means the end of the text: 0 and -1 on "abcdef" select all
        // six characters.
        if (end < 0 || end > n)
            end = n;
        start = std::min(start, n);
        l->setSelection(start, end - start);
        return 0;
    }
    case EM_REPLACESEL:
        l->insert(ToQString(TextArg(lParam)));
        return 0;
    default:
        return WindowImpl::ClassProc(message, wParam, lParam);
    }
}

} // namespace win::detail

namespace win {

void Edit::LimitText(int count) {
    SendMessage(EM_LIMITTEXT, WPARAM(count));
}
int Edit::LineLength(int line) const {
    // Widening through intptr_t keeps the sign, so -1 arrives as the value ClassProc compares
    // with.
    return int(win::SendMessage(hwnd, EM_LINELENGTH, WPARAM(intptr_t(line))));
}
void Edit::SetSel(int start, int end) {
    SendMessage(EM_SETSEL, WPARAM(intptr_t(start)), LPARAM(end));
}
void Edit::ReplaceSel(const std::string& text) {
    SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
void Edit::OnChar(UINT, UINT, UINT) {
    Default();
}
LRESULT Edit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        // Splits lParam into repeat count and flags; the 1 sent by UserChar arrives as count 1,
        // flags 0.
        OnChar(UINT(wParam), UINT(lParam & 0xFFFF), UINT(uintptr_t(lParam) >> 16));
        return 0;
    }
    return Wnd::WindowProc(message, wParam, lParam);
}

} // namespace win
