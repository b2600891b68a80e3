// Inside the window layer: the Windows 3.1 look, drawn by hand (3-D bevels, push buttons,
// check boxes, focus rectangles, control text with & mnemonics).
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>

namespace win::detail::look {

inline const QColor black{0, 0, 0};
inline const QColor white{255, 255, 255};
inline const QColor shadow{128, 128, 128};
inline const QColor face{192, 192, 192};
inline const QColor caption{0, 0, 128};
inline const QColor disabledText{128, 128, 128};

// Lines of width pixels along the top and left in topLeft, bottom and right in bottomRight.
void Bevel(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight,
           int width = 1);
void Raised(QPainter& p, const QRect& r, int width = 1);
void Sunken(QPainter& p, const QRect& r, int width = 1);
// A rectangle outline one pixel wide, inside r.
void Frame(QPainter& p, const QRect& r, const QColor& colour);
// The dotted focus rectangle.
void FocusRect(QPainter& p, const QRect& r);
// A push button: black outline with cut corners (two pixels thick when it is the default
// button), raised face, or pressed in.
void PushButton(QPainter& p, const QRect& r, const QColor& faceColour, bool pressed,
                bool thickOutline, int bevel = 2);
// The 13 x 13 check box square with its cross.
void CheckBox(QPainter& p, const QRect& box, bool checked, bool enabled);
// Text with & mnemonics underlined; flags are Qt alignment flags.
void Text(QPainter& p, const QRect& r, int flags, const QString& text, const QColor& colour);
QSize TextSize(const QFont& font, const QString& text);

} // namespace win::detail::look
