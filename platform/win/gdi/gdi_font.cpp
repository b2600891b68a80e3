// Fonts made to measure.
#include "platform/win/gdi/gdi.h"

#include "platform/win/gdi/gdi_p.h"
#include "platform/win/kernel/text.h"

#include <QFont>

namespace win {

HFONT CreateFont(int height, int weight, bool italic, const std::string& faceName) {
    QFont font(QString::fromStdString(Utf8FromAnsi(faceName)));
    font.setPixelSize(height > 0 ? height : 16);
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setStyleHint(QFont::Serif);
    return detail::CreateFontObject(font);
}

} // namespace win
