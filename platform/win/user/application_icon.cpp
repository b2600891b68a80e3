// The windows' icon and the desktop entry's name, on Qt's application object.
#include "platform/win/user/application_icon.h"

#include "platform/win/kernel/module.h"
#include "platform/win/user/app.h"

#include <QApplication>
#include <QIcon>
#include <QImage>

namespace win {

bool SetApplicationIcon(HINSTANCE module, uint16_t groupId) {
    if (!HasWindowSystem() || module < 32)
        return false;
    const std::optional<IconImage> icon = LoadIconImage(module, groupId);
    if (!icon || icon->width <= 0 || icon->height <= 0)
        return false;
    QImage image(icon->width, icon->height, QImage::Format_ARGB32);
    for (int y = 0; y < icon->height; ++y) {
        for (int x = 0; x < icon->width; ++x) {
            const size_t k = size_t(y) * size_t(icon->width) + size_t(x);
            const bool clear = k < icon->mask.size() && icon->mask[k];
            const uint32_t rgb = k < icon->pixels.size() ? icon->pixels[k] & 0xFFFFFFu : 0;
            image.setPixel(x, y, clear ? 0u : 0xFF000000u | rgb);
        }
    }
    // Pixel art stays sharp: each larger size is the picture enlarged whole pixels at a time.
    QIcon windowIcon;
    for (int scale : {1, 2, 4})
        windowIcon.addPixmap(QPixmap::fromImage(
            image.scaled(image.size() * scale, Qt::KeepAspectRatio, Qt::FastTransformation)));
    QApplication::setWindowIcon(windowIcon);
    return true;
}

void SetDesktopFileName(const std::string& name) {
    QGuiApplication::setDesktopFileName(QString::fromStdString(name));
}

} // namespace win
