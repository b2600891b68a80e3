// The Windows 3.1 look, drawn by hand.
#include "platform/win/user/look_p.h"

#include <QFontMetrics>

namespace win::detail::look {

// Paints control parts as filled one-pixel strips and dots, and draws and measures their labels.
// Bevel is the base: it works from the outer ring inwards and stops once the shrunken rectangle is
// empty, while Raised, Sunken and PushButton only pick its colours. In each ring the top-right and
// bottom-left pixels keep the topLeft colour, because the other two strips start one pixel in.
// Nothing is kept between calls, but Text leaves its pen set on the painter.
void Bevel(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight,
           int width) {
    for (int i = 0; i < width; ++i) {
        QRect q = r.adjusted(i, i, -i, -i);
        if (q.width() <= 0 || q.height() <= 0)
            return;
        p.fillRect(QRect(q.left(), q.top(), q.width(), 1), topLeft);
        p.fillRect(QRect(q.left(), q.top(), 1, q.height()), topLeft);
        p.fillRect(QRect(q.left() + 1, q.bottom(), q.width() - 1, 1), bottomRight);
        p.fillRect(QRect(q.right(), q.top() + 1, 1, q.height() - 1), bottomRight);
    }
}

void Raised(QPainter& p, const QRect& r, int width) {
    Bevel(p, r, white, shadow, width);
}
void Sunken(QPainter& p, const QRect& r, int width) {
    Bevel(p, r, shadow, white, width);
}

void Frame(QPainter& p, const QRect& r, const QColor& colour) {
    // Without this test an empty rectangle could still get a stray line, as the sides are one
    // pixel wide whatever r's width.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
}

void FocusRect(QPainter& p, const QRect& r) {
    // Every second pixel is painted, starting at the left; a width of 13 ends with a dot on the
    // right edge.
    for (int x = r.left(); x <= r.right(); x += 2) {
        p.fillRect(QRect(x, r.top(), 1, 1), black);
        p.fillRect(QRect(x, r.bottom(), 1, 1), black);
    }
    for (int y = r.top(); y <= r.bottom(); y += 2) {
        p.fillRect(QRect(r.left(), y, 1, 1), black);
        p.fillRect(QRect(r.right(), y, 1, 1), black);
    }
}

void PushButton(QPainter& p, const QRect& r, const QColor& faceColour, bool pressed,
                bool thickOutline, int bevel) {
    // The face goes first, so the corner pixels skipped by the outline show faceColour.
    p.fillRect(r, faceColour);
    int t = thickOutline ? 2 : 1;
    for (int i = 0; i < t; ++i) {
        QRect q = r.adjusted(i, i, -i, -i);
        // Cut corners: the outline leaves the corner pixels out.
        p.fillRect(QRect(q.left() + 1, q.top(), q.width() - 2, 1), black);
        p.fillRect(QRect(q.left() + 1, q.bottom(), q.width() - 2, 1), black);
        p.fillRect(QRect(q.left(), q.top() + 1, 1, q.height() - 2), black);
        p.fillRect(QRect(q.right(), q.top() + 1, 1, q.height() - 2), black);
    }
    // The bevel starts inside the outline: an 84 x 28 button with a thick outline leaves 80 x 24.
    QRect inner = r.adjusted(t, t, -t, -t);
    if (pressed)
        Bevel(p, inner, shadow, faceColour, 1);
    else
        Bevel(p, inner, white, shadow, bevel);
}

void CheckBox(QPainter& p, const QRect& box, bool checked, bool enabled) {
    p.fillRect(box, white);
    Frame(p, box, enabled ? black : shadow);
    if (!checked)
        return;
    QColor mark = enabled ? black : shadow;
    // The cross of Windows 3.1: two diagonals inside the frame.
    int n = box.width() - 2;
    // Both diagonals step down one row per pixel; a 13-pixel box gives 11 steps. The count comes
    // from the width alone, so box must be square.
    for (int i = 0; i < n; ++i) {
        p.fillRect(QRect(box.left() + 1 + i, box.top() + 1 + i, 1, 1), mark);
        p.fillRect(QRect(box.right() - 1 - i, box.top() + 1 + i, 1, 1), mark);
    }
}

void Text(QPainter& p, const QRect& r, int flags, const QString& text, const QColor& colour) {
    p.setPen(colour);
    p.drawText(r, flags | Qt::TextShowMnemonic, text);
}

QSize TextSize(const QFont& font, const QString& text) {
    // The same mnemonic flag as in Text keeps the & marker out of the measured width.
    return QFontMetrics(font).size(Qt::TextShowMnemonic, text);
}

} // namespace win::detail::look
