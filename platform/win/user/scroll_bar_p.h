// Inside the window layer: the Windows 3.1 vertical scroll bar (arrow boxes at both ends, a
// square thumb, a grey track in a black frame) over Qt's scroll bar behaviour.
#pragma once

#include <QRect>
#include <QScrollBar>

namespace win::detail {

class ClassicScrollBar : public QScrollBar {
public:
    explicit ClassicScrollBar(QWidget* parent);
    // The width of a vertical bar (and the height of its arrow boxes), as on the VGA.
    static constexpr int kWidth = 17;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int Box() const; // the arrow boxes' height
    QRect Track() const;
    QRect Thumb() const;
    int dragOffset = -1; // where the thumb was taken, while it is dragged
};

} // namespace win::detail
