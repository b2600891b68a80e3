// The gauge: a framed bar filled from the left in the caption's blue, its percentage in the
// middle (white over the fill, blue over the rest), as setup programs of the platform drew it.
#include "platform/win/user/gauge.h"

#include "platform/win/user/look_p.h"
#include "platform/win/user/player_p.h"
#include "platform/win/user/toplevel_p.h"

#include <QApplication>
#include <QPainter>

namespace win {

namespace detail {
namespace {

class GaugeWidget : public QWidget {
public:
    explicit GaugeWidget(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    uint64_t done = 0;
    uint64_t total = 1;

    int Percent() const {
        return total == 0 ? 100 : int(std::min<uint64_t>(done, total) * 100 / total);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QRect r = rect();
        look::Frame(p, r, look::black);
        QRect inside = r.adjusted(1, 1, -1, -1);
        int filled = inside.width() * Percent() / 100;
        QRect bar(inside.left(), inside.top(), filled, inside.height());
        QRect rest(inside.left() + filled, inside.top(), inside.width() - filled, inside.height());
        p.fillRect(bar, look::caption);
        p.fillRect(rest, look::white);
        QString text = QString::number(Percent()) + QLatin1Char('%');
        p.setFont(font());
        p.setClipRect(rest);
        p.setPen(look::caption);
        p.drawText(inside, Qt::AlignCenter, text);
        p.setClipRect(bar);
        p.setPen(look::white);
        p.drawText(inside, Qt::AlignCenter, text);
    }
};

GaugeWidget* GaugeOf(QWidget* client) {
    // No meta-object of its own: found by its C++ type.
    for (QObject* child : client->children())
        if (auto* gauge = dynamic_cast<GaugeWidget*>(child))
            return gauge;
    return nullptr;
}

} // namespace
} // namespace detail

HWND GetActiveWindow() {
    QWidget* active = QApplication::activeWindow();
    for (detail::WindowImpl* w : detail::TopLevelWindows())
        if (auto* top = dynamic_cast<detail::TopLevelImpl*>(w); top && top->outer == active)
            return w->handle;
    return nullptr;
}

void SetGauge(HWND window, uint64_t done, uint64_t total) {
    auto* top = dynamic_cast<detail::TopLevelImpl*>(detail::FromHandle(window));
    if (!top || !top->widget)
        return;
    QWidget* client = top->widget;
    detail::GaugeWidget* gauge = detail::GaugeOf(client);
    if (total == 0) {
        delete gauge;
        PaintPending();
        return;
    }
    if (!gauge) {
        gauge = new detail::GaugeWidget(client);
        // A quarter of the height from the bottom, a sixth of the width in from each side.
        int height = std::max(10, client->fontMetrics().height());
        int margin = client->width() / 8;
        gauge->setGeometry(margin, client->height() - client->height() / 4 - height / 2,
                           client->width() - 2 * margin, height);
        gauge->raise();
        gauge->show();
    }
    int before = gauge->Percent();
    gauge->done = done;
    gauge->total = total;
    if (gauge->Percent() != before || !gauge->isVisible())
        gauge->repaint();
    PaintPending();
    // A script's screenshot of a long step: taken once the gauge is half full.
    if (done * 2 >= total && detail::CurrentPlayer().PendingScreenshot())
        detail::CurrentPlayer().TakeScreenshot();
}

int GaugePercent(HWND window) {
    auto* top = dynamic_cast<detail::TopLevelImpl*>(detail::FromHandle(window));
    const detail::GaugeWidget* gauge = top && top->widget ? detail::GaugeOf(top->widget) : nullptr;
    return gauge ? gauge->Percent() : -1;
}

void PaintPending() {
    const detail::PaintOnly painting;
    if (qApp)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace win
