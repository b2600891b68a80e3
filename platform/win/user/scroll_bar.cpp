// The Windows 3.1 scroll bar, drawn and driven here: Qt's scroll bar keeps the range, the
// value and the valueChanged signal.
#include "platform/win/user/scroll_bar_p.h"

#include "platform/win/user/look_p.h"

#include <QMouseEvent>
#include <QPainter>

namespace win::detail {

// Draws a vertical scroll bar and turns mouse input into values, while the range and the value
// stay with QScrollBar. Box, Track and Thumb compute the geometry afresh from the height and the
// value, and painting and hit testing both use them, so the two agree. A press steps, pages or
// starts a drag; dragOffset carries the drag to the move handler, and the release ends it.
ClassicScrollBar::ClassicScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setFixedWidth(kWidth);
    setFocusPolicy(Qt::NoFocus);
}

int ClassicScrollBar::Box() const {
    return std::min(kWidth, height() / 2);
}

// The track overlaps each arrow box by one pixel so that their black frames share a line: at
// height 100 the boxes are 17 high and the track covers rows 16 to 83.
QRect ClassicScrollBar::Track() const {
    return QRect(0, Box() - 1, width(), std::max(0, height() - 2 * Box() + 2));
}

QRect ClassicScrollBar::Thumb() const {
    QRect track = Track();
    int room = std::max(0, track.height() - kWidth);
    int span = maximum() - minimum();
    // With an empty range the thumb stays at the top, which also avoids a division by zero.
    int top = track.top() + (span > 0 ? room * (value() - minimum()) / span : 0);
    return QRect(0, top, width(), kWidth);
}

namespace {

void ArrowBox(QPainter& p, const QRect& r, bool up, bool enabled) {
    p.fillRect(r, look::face);
    look::Frame(p, r, look::black);
    look::Raised(p, r.adjusted(1, 1, -1, -1), 2);
    QColor ink = enabled ? look::black : look::shadow;
    int cx = r.center().x();
    int cy = r.center().y();
    for (int i = 0; i < 4; ++i) {
        int y = up ? cy - 2 + i : cy + 1 - i;
        p.fillRect(QRect(cx - i, y, 2 * i + 1, 1), ink);
    }
}

} // namespace

void ClassicScrollBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect track = Track();
    p.fillRect(track, look::face);
    look::Frame(p, track, look::black);
    bool active = isEnabled() && maximum() > minimum();
    ArrowBox(p, QRect(0, 0, width(), Box()), true, active);
    ArrowBox(p, QRect(0, height() - Box(), width(), Box()), false, active);
    if (!active)
        return;
    QRect thumb = Thumb();
    p.fillRect(thumb, look::face);
    look::Frame(p, thumb, look::black);
    look::Raised(p, thumb.adjusted(1, 1, -1, -1), 1);
}

void ClassicScrollBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || maximum() <= minimum())
        return;
    int y = int(e->position().y());
    QRect thumb = Thumb();
    if (y < Box())
        setValue(value() - 1);
    else if (y >= height() - Box())
        setValue(value() + 1);
    else if (y < thumb.top())
        setValue(value() - pageStep());
    else if (y > thumb.bottom())
        setValue(value() + pageStep());
    else
        dragOffset = y - thumb.top();
    update();
}

void ClassicScrollBar::mouseMoveEvent(QMouseEvent* e) {
    if (dragOffset < 0)
        return;
    QRect track = Track();
    int room = std::max(1, track.height() - kWidth);
    int top = int(e->position().y()) - dragOffset - track.top();
    // The inverse of Thumb, rounded by adding room / 2: with range 0 to 10 and room 51, a top of
    // 25 gives (250 + 25) / 51 = 5, the value Thumb draws at 25.
    setValue(minimum() + (std::clamp(top, 0, room) * (maximum() - minimum()) + room / 2) / room);
    update();
}

void ClassicScrollBar::mouseReleaseEvent(QMouseEvent*) {
    dragOffset = -1;
}

} // namespace win::detail
