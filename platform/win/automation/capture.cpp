// Pictures of windows through the widgets' own painting.
#include "platform/win/automation/capture.h"

#include "platform/win/automation/capture_p.h"

#include "platform/win/user/toplevel_p.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace win {

namespace {

// Makes pictures of windows by having the widgets paint themselves, so nothing is read from the
// real display. A handle leads to its widget, or to the outer widget of a top-level window that
// has one, and the result becomes either a bitmap in memory or a PNG file. The picture of the
// whole screen takes no handle: it is put together from the visible top-level widgets on a black
// ground.
QImage Grab(HWND window) {
    auto* w = detail::FromHandle(window);
    if (!w || !w->widget)
        return {};
    QWidget* shown = w->widget;
    if (auto* top = dynamic_cast<detail::TopLevelImpl*>(w); top && top->outer)
        shown = top->outer;
    return shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

BitmapImage CaptureWindow(HWND window) {
    BitmapImage result;
    QImage image = Grab(window);
    if (image.isNull())
        return result;
    result.width = image.width();
    result.height = image.height();
    result.bitCount = 32;
    result.pixels.resize(size_t(result.width) * size_t(result.height));
    for (int y = 0; y < result.height; ++y) {
        // The cast relies on Grab having converted to RGB32, where a pixel is one 32-bit QRgb.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        Rgb* out = result.pixels.data() + size_t(y) * size_t(result.width);
        // The mask drops the alpha byte: 0xFF102030 is stored as 0x102030.
        for (int x = 0; x < result.width; ++x)
            out[x] = row[x] & 0xFFFFFFu;
    }
    return result;
}

bool SaveWindowImage(HWND window, const std::string& hostPath) {
    QImage image = Grab(window);
    return !image.isNull() && image.save(QString::fromStdString(hostPath), "PNG");
}

bool SaveScreenImage(const std::string& hostPath) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    QImage image(screen->geometry().size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            windows.push_back(w);
    }
    // Larger areas are painted first, so a small dialog ends up above its big parent; equal areas
    // keep Qt's order.
    std::stable_sort(windows.begin(), windows.end(), [](QWidget* a, QWidget* b) {
        return a->width() * a->height() > b->width() * b->height();
    });
    QPainter painter(&image);
    for (QWidget* w : windows)
        painter.drawPixmap(w->frameGeometry().topLeft() - screen->geometry().topLeft(), w->grab());
    painter.end();
    return image.save(QString::fromStdString(hostPath), "PNG");
}

namespace detail {

void SaveScreenshotOnce() {
    static bool saved = false;
    const char* path = std::getenv("UI_SCREENSHOT");
    if (saved || !path || !*path)
        return;
    // Set before saving, so a save that fails is not tried again at the next wait.
    saved = true;
    SaveScreenImage(path);
}

} // namespace detail

} // namespace win
