// The layer's colours and text in Qt's forms.
#include "platform/win/gdi/qt_convert_p.h"

#include "platform/win/kernel/text.h"

namespace win::detail {

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF FromQColor(const QColor& c) {
    // Alpha is dropped, so a translucent colour comes back from ToQColor opaque.
    return RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

QString ToQString(const std::string& ansi) {
    std::u16string u = Utf16FromAnsi(ansi);
    // The explicit length keeps null characters inside the text; without it Qt would stop at the
    // first one.
    return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

std::string FromQString(const QString& text) {
    return AnsiFromUtf16(
        std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}

} // namespace win::detail
