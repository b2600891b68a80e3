// Fonts made to measure.
#include "platform/win/gdi/gdi.h"

#include "platform/win/gdi/gdi_p.h"
#include "platform/win/kernel/text.h"

#include <QFont>

namespace win {

namespace detail {

QFont SystemFont() {
    // DejaVu Sans Condensed Bold at 12 pixels has about the System font's widths, so texts fit
    // the template's boxes as they did.
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(12);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont AnsiVarFont() {
    // Narrow, as the variable-pitch font of the platform was: the list's short texts fit.
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setStretch(QFont::Condensed);
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace detail

HFONT CreateFont(int height, int weight, bool italic, const std::string& faceName) {
    QFont font(QString::fromStdString(Utf8FromAnsi(faceName)));
    font.setPixelSize(height > 0 ? height : 16);
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setStyleHint(QFont::Serif);
    return detail::CreateFontObject(font);
}

} // namespace win
