// Pictures of windows through the widgets' own painting.
#include "platform/win/capture.h"

#include "platform/win/toplevel_p.h"

#include <QImage>
#include <QPixmap>

namespace win {

namespace {

// Makes pictures of single windows by having their widgets paint themselves. A handle leads to its
// widget, or to the outer widget of a top-level window, and the result is returned as a bitmap or
// saved as PNG.
QImage Grab(HWND window) {
    auto* w = detail::FromHandle(window);
    if (!w || !w->widget)
        return {};
    QWidget* shown = w->widget;
    // A handle without a widget ends here, as 0 x 0.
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
    // Rows run from the top without padding: at width 100, pixel (5, 2) goes to index 205.
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            result.pixels[size_t(y) * size_t(result.width) + size_t(x)] =
                image.pixel(x, y) & 0xFFFFFFu;
    return result;
}

bool SaveWindowImage(HWND window, const std::string& hostPath) {
    QImage image = Grab(window);
    return !image.isNull() && image.save(QString::fromStdString(hostPath), "PNG");
}

} // namespace win
