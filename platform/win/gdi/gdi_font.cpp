// Fonts: the stock fonts and fonts made to measure.
#include "platform/win/gdi/gdi.h"

#include "platform/win/gdi/gdi_p.h"
#include "platform/win/kernel/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace win {

namespace detail {

namespace {

// The family of the font file beside the program, loaded once; empty when it is not there.
const QString& OwnSystemFamily() {
    static const QString family = [] {
        if (!QCoreApplication::instance())
            return QString();
        QString path =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("halvsys.ttf"));
        int id = QFontDatabase::addApplicationFont(path);
        QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.front();
    }();
    return family;
}

} // namespace

QFont SystemFont() {
    const QString& own = OwnSystemFamily();
    // A bitmap font drawn in outlines of whole pixels: exact at its own size, without smoothing
    // or hinting, so that every glyph shows as drawn (the installed fonts lose the dot of the i
    // or run I and l together at this size).
    QFont font(own.isEmpty() ? QStringLiteral("DejaVu Sans Condensed") : own);
    font.setPixelSize(own.isEmpty() ? 13 : 16);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(own.isEmpty() ? QFont::PreferFullHinting : QFont::PreferNoHinting);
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
