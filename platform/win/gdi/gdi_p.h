// Inside the window layer: device contexts on images, for the layer's own painting.
#pragma once

#include "platform/win/gdi/gdi.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <optional>

class QPainter;

namespace win::detail {

// A DC that draws into target (a 32-bit image that must outlive it) with font as its selected
// font.
HDC CreateWindowDC(QImage* target, const QFont& font);
// A window's paint DC: draws through the painter (active while the DC lives), with no pixels
// to read back (GetPixel fails, it is no source for BitBlt).
HDC CreatePaintDC(QPainter* painter, const QFont& font);
// A font object for a Qt font (kept until deleted).
HFONT CreateFontObject(const QFont& font);
// The brush's colour; none for a null brush or a handle that is not a brush.
std::optional<QColor> BrushColour(HBRUSH brush);
QImage IconToImage(HICON icon); // for the message box icons and tests
QImage* DCTarget(HDC dc);
// The System font: a bold sans serif whose cell is 8 x 16 pixels, like the VGA System font.
QFont SystemFont();
// The ANSI variable-pitch font.
QFont AnsiVarFont();

// The System font: the bold bitmap font of our own (halvsys.ttf, beside the program) at its
// 16-pixel cell, like the VGA System font; DejaVu Sans Condensed Bold at 13 pixels when the
// file is missing.
QFont SystemFont();
// The ANSI variable-pitch font.
QFont AnsiVarFont();

} // namespace win::detail
