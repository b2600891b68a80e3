// The BUTTON class: push buttons, check boxes, group boxes; and the class library's Button.
#include "platform/win/user/controls.h"

#include "platform/win/user/controls_p.h"
#include "platform/win/user/look_p.h"

namespace win::detail {

namespace {

// Draws the button and takes its input, but keeps no state of its own: kind, check mark, pushed
// flag and colours are read from the ButtonImpl behind impl at each paint. A click goes the other
// way, through Qt's clicked signal to ButtonImpl::Clicked, which updates the check mark and
// notifies the parent.
class ButtonWidget : public QAbstractButton, public ImplLink {
public:
    explicit ButtonWidget(QWidget* parent) : QAbstractButton(parent) {
        connect(this, &QAbstractButton::clicked, this, [this] {
            // The cast gives null when no ButtonImpl is linked; the click is then dropped, as
            // painting is below.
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
            // Down either while Qt holds the button pressed or after BM_SETSTATE set the flag.
            bool down = isDown() || b->pushed;
            bool focus = hasFocus();
            look::PushButton(p, r, look::face, down, b->isDefault || focus,
                             b->threeD ? b->bevel : 0);
            QRect textRect = r.adjusted(0, 0, 0, -1);
            if (down)
                textRect.translate(1, 1);
            look::Text(p, textRect, Qt::AlignCenter, text, textColour);
            if (focus) {
                QSize s = look::TextSize(font(), text);
                // Four pixels wider than the label and centred on it, then clipped to four pixels
                // inside the button's edges, so a long label cannot push it over the bevel.
                QRect f(QPoint(0, 0), s + QSize(4, 0));
                f.moveCenter(textRect.center());
                look::FocusRect(p, f.intersected(r.adjusted(4, 4, -4, -4)));
            }
            return;
        }
        p.fillRect(r, b->background);
        if (b->kind == ButtonKind::GroupBox) {
            QSize s = look::TextSize(font(), text);
            // The frame's top edge runs through the middle of the caption. The fill after it
            // clears a gap two pixels wider than the text on each side, so the order frame, fill,
            // text matters.
            look::Frame(p, r.adjusted(0, s.height() / 2, 0, 0), look::black);
            p.fillRect(QRect(6, 0, s.width() + 4, s.height()), b->background);
            look::Text(p, QRect(8, 0, s.width(), s.height()), Qt::AlignLeft, text, textColour);
            return;
        }
        const int box = 13;
        // Centred vertically: a control 21 pixels high puts the 13-pixel box at y = 4, with the
        // text starting at x = 18.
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
    // The focus rectangle and the default border depend on hasFocus, so gaining or losing the
    // focus needs a repaint.
    void focusInEvent(QFocusEvent* e) override {
        QAbstractButton::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QAbstractButton::focusOutEvent(e);
        update();
    }
};

} // namespace

// The cast of the id turns the template's 0xFFFF into -1.
ButtonImpl::ButtonImpl(const DialogItemTemplate& item, QWidget* parent, ButtonKind kind, int bevel)
    : WindowImpl("BUTTON", item.style, int16_t(item.id)), kind(kind), bevel(bevel) {
    auto* w = new ButtonWidget(parent);
    // The low four bits of a button's style hold its type, so they are compared as a whole, not
    // tested as flags.
    isDefault = kind == ButtonKind::Push && (item.style & 0xF) == BS_DEFPUSHBUTTON;
    SetUpControl(this, w, w, item);
    if (kind == ButtonKind::GroupBox)
        w->setFocusPolicy(Qt::NoFocus);
}

bool ButtonImpl::UserClick(std::string* reason) {
    if (kind == ButtonKind::GroupBox)
        return WindowImpl::UserClick(reason);
    if (auto* w = dynamic_cast<QAbstractButton*>(widget.data())) {
        // A click gives the focus to a button that takes it, as the mouse does.
        if (TakesFocus()) {
            Activate(w->window());
            w->setFocus(Qt::MouseFocusReason);
        }
        // click() emits the same signal as a mouse click, so scripted and real clicks both arrive
        // in Clicked. Qt ignores it on a disabled button.
        w->click();
    }
    return true;
}

void ButtonImpl::Clicked() {
    // Only this kind toggles itself, and before the notification, so a parent that asks for the
    // check state in its handler gets the new one. Other kinds leave the mark to the parent.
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
            // Any non-zero value is stored as 1, so setting 2 reads back as 1. Unlike a click,
            // this sends no BN_CLICKED.
            check = int(wParam) ? 1 : 0;
            Refresh();
        }
        return 0;
    case BM_GETSTATE:
        // Bit 0 is the check mark, bit 2 pushed, bit 3 the focus: a checked box with the focus
        // gives 9.
        return (check ? 1 : 0) | (pushed ? 4 : 0) | (widget && widget->hasFocus() ? 8 : 0);
    case BM_SETSTATE:
        pushed = wParam != 0;
        Refresh();
        return 0;
    default:
        return WindowImpl::ClassProc(message, wParam, lParam);
    }
}

} // namespace win::detail

namespace win {

// The state stays in the control; this wrapper reads it by message, so a push button answers 0.
int Button::GetCheck() const {
    return int(win::SendMessage(hwnd, BM_GETCHECK));
}
void Button::SetCheck(int check) {
    SendMessage(BM_SETCHECK, WPARAM(check));
}

} // namespace win
