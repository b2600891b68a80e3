// Inside the window layer: the layer's colours and text in Qt's forms.
#pragma once

#include "platform/win/kernel/windef.h"

#include <QColor>
#include <QString>

#include <string>

namespace win::detail {

QColor ToQColor(COLORREF colour);
COLORREF FromQColor(const QColor& colour);
// The program's Windows-1252 text and Qt's.
QString ToQString(const std::string& ansi);
std::string FromQString(const QString& text);

} // namespace win::detail
