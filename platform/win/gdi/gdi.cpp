// A small GDI over QPainter. A DC draws into a 32-bit QImage or through a window's painter.
// On an image, pixel-exact operations (fills, frames, lines, blits, icons with their masks) write
// the image's rows directly; text goes through QPainter.
#include "platform/win/gdi/gdi.h"

#include "platform/win/gdi/gdi_p.h"
#include "platform/win/gdi/qt_convert_p.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace win {

namespace detail {

namespace {

enum class ObjectKind { Brush, Pen, Font, Bitmap };

// One record for the four kinds that HGDIOBJ can name, with kind telling which fields count.
// Pixels are stored as 32 bits whatever bitCount says: bitCount is what GetObject reports, so a
// monochrome bitmap still has a 32-bit image.
struct GdiObject {
    ObjectKind kind;
    bool stock = false;
    bool null = false; // NULL_BRUSH, NULL_PEN
    QColor colour;
    int width = 1;
    QFont font;
    QImage image; // bitmaps
    int bitCount = 32;
    // Raised by AddContext and SelectObject, lowered by SelectObject and DeleteDC. DeleteObject
    // refuses while it is above 0, so a new path that selects or releases an object has to keep
    // the count balanced.
    int selectedIn = 0; // number of DCs that hold it
};

// A DC draws in one of three ways: into target, through painter, or, when memory is set, into the
// image of the selected bitmap. Target and painter are borrowed, so whoever creates the DC must
// keep them alive until DeleteDC.
struct DeviceContext {
    QImage* target = nullptr;
    QPainter* painter = nullptr; // a window's paint DC: no pixels to read
    QImage ownImage;             // a memory DC's default 1 x 1 bitmap
    bool memory = false;
    COLORREF bkColour = RGB(255, 255, 255);
    COLORREF textColour = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int mapMode = MM_TEXT;
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;  // memory DCs
    HGDIOBJ ownFont = nullptr; // a window DC's font, deleted with it
    POINT position;
};

// An icon as Windows draws it: each destination pixel ANDed with andMask, then XORed with
// xorColour, a row of the icon at a time.
struct IconObject {
    int width = 0;
    int height = 0;
    std::vector<QRgb> andMask;   // 0xFFFFFFFF where the screen shows through, else 0xFF000000
    std::vector<QRgb> xorColour; // 0x00RRGGBB
};

// One counter serves objects, DCs and icons, going up by 4 (0x10000, 0x10004, ...). A value
// therefore names one thing in one table: a DC handle passed as a brush is not found, and a
// deleted handle does not come back as a newer object. Zero is not handed out, so null fails every
// lookup.
uintptr_t nextHandle = 0x10000;

std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>>& Objects() {
    static std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>> objects;
    return objects;
}
std::unordered_map<uintptr_t, std::unique_ptr<DeviceContext>>& Contexts() {
    static std::unordered_map<uintptr_t, std::unique_ptr<DeviceContext>> contexts;
    return contexts;
}
std::unordered_map<uintptr_t, std::unique_ptr<IconObject>>& Icons() {
    static std::unordered_map<uintptr_t, std::unique_ptr<IconObject>> icons;
    return icons;
}

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) {
    uintptr_t h = nextHandle;
    nextHandle += 4;
    Objects()[h] = std::move(object);
    return reinterpret_cast<HGDIOBJ>(h);
}

// The table holds unique_ptrs, so the returned pointer stays good when later insertions rehash the
// map. It dies when DeleteObject erases the entry.
GdiObject* Object(HGDIOBJ h) {
    auto& objects = Objects();
    auto it = objects.find(reinterpret_cast<uintptr_t>(h));
    return it == objects.end() ? nullptr : it->second.get();
}

DeviceContext* Context(HDC h) {
    auto& contexts = Contexts();
    auto it = contexts.find(reinterpret_cast<uintptr_t>(h));
    return it == contexts.end() ? nullptr : it->second.get();
}

IconObject* Icon(HICON h) {
    auto& icons = Icons();
    auto it = icons.find(reinterpret_cast<uintptr_t>(h));
    return it == icons.end() ? nullptr : it->second.get();
}

// Makes each stock object on first request and returns the same handle from then on. The stock
// flag keeps DeleteObject from removing it, which the cache relies on, since it would otherwise
// hand out a dead handle. An unknown number gives null and is not cached.
HGDIOBJ Stock(int which) {
    static std::unordered_map<int, HGDIOBJ> stock;
    auto it = stock.find(which);
    if (it != stock.end())
        return it->second;
    auto o = std::make_unique<GdiObject>();
    o->stock = true;
    switch (which) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH: {
        // Indexed by the brush constant itself, so WHITE_BRUSH (0) to BLACK_BRUSH (4) must stay
        // consecutive and in this order: GRAY_BRUSH is 2 and gets level 128.
        static const int levels[] = {255, 192, 128, 64, 0};
        o->kind = ObjectKind::Brush;
        o->colour = QColor(levels[which], levels[which], levels[which]);
        break;
    }
    case NULL_BRUSH:
        o->kind = ObjectKind::Brush;
        o->null = true;
        break;
    case WHITE_PEN:
    case BLACK_PEN:
        o->kind = ObjectKind::Pen;
        o->colour = which == WHITE_PEN ? Qt::white : Qt::black;
        break;
    case NULL_PEN:
        o->kind = ObjectKind::Pen;
        o->null = true;
        break;
    case ANSI_VAR_FONT:
        o->kind = ObjectKind::Font;
        o->font = AnsiVarFont();
        break;
    case ANSI_FIXED_FONT: {
        o->kind = ObjectKind::Font;
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPixelSize(12);
        f.setStyleStrategy(QFont::NoAntialias);
        o->font = f;
        break;
    }
    case SYSTEM_FONT:
        o->kind = ObjectKind::Font;
        o->font = SystemFont();
        break;
    case 0xB0: { // the default bitmap of memory DCs
        o->kind = ObjectKind::Bitmap;
        o->image = QImage(1, 1, QImage::Format_RGB32);
        o->image.fill(Qt::white);
        o->bitCount = 1;
        break;
    }
    default:
        return nullptr;
    }
    HGDIOBJ h = AddObject(std::move(o));
    stock[which] = h;
    return h;
}

// Fills in the default brush and pen, and the font if the creator set none, then counts the DC as
// a holder of all four objects. DeleteDC undoes exactly this count. A DC without a bitmap has null
// there, which Object does not find.
HDC AddContext(std::unique_ptr<DeviceContext> dc) {
    uintptr_t h = nextHandle;
    nextHandle += 4;
    dc->brush = Stock(WHITE_BRUSH);
    dc->pen = Stock(BLACK_PEN);
    if (!dc->font)
        dc->font = Stock(SYSTEM_FONT);
    for (HGDIOBJ o : {dc->brush, dc->pen, dc->font, dc->bitmap})
        if (auto* g = Object(o))
            ++g->selectedIn;
    Contexts()[h] = std::move(dc);
    return reinterpret_cast<HDC>(h);
}

// The image to draw into, or null for a bad handle and for a paint DC; callers tell those two
// apart by looking at painter. A memory DC's image is looked up through its bitmap handle on each
// call, so a newly selected bitmap takes effect at once.
QImage* Target(DeviceContext* dc) {
    if (!dc)
        return nullptr;
    if (dc->memory) {
        auto* b = Object(dc->bitmap);
        return b ? &b->image : nullptr;
    }
    return dc->target;
}

// The pixels of a 32-bit image, reached once per operation rather than once per pixel.
// Opaque colours only: what this GDI writes always has alpha 0xFF.
class Surface {
public:
    // The non-const bits() gives the image its own copy of the pixels if it shares them, so writes
    // do not reach other QImage copies. The stride is counted in pixels, hence the division by 4,
    // and the image must have a 32-bit format.
    explicit Surface(QImage* image)
        : bits(reinterpret_cast<QRgb*>(image->bits())), stride(image->bytesPerLine() / 4),
          width(image->width()), height(image->height()) {}
    // Does no bounds check: callers clip to the image first. The multiplication is done in
    // qsizetype so that a large image does not overflow int.
    QRgb* Row(int y) const { return bits + qsizetype(y) * stride; }
    QRect Rect() const { return QRect(0, 0, width, height); }

private:
    QRgb* bits;
    qsizetype stride;
    int width;
    int height;
};

constexpr QRgb kOpaque = 0xFF000000u;

// COLORREF keeps red in the low byte and QRgb keeps it in the third, so the channels have to be
// swapped and not just copied: RGB(255, 0, 0) is 0x000000FF and becomes 0xFFFF0000. qRgb also sets
// the alpha to 0xFF.
QRgb ToRgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

// The font is wrapped in an object of its own, recorded both as the selected font and as ownFont.
// DeleteDC can then still find it after the caller has selected another font.
HDC CreateWindowDC(QImage* target, const QFont& font) {
    auto dc = std::make_unique<DeviceContext>();
    dc->target = target;
    dc->font = CreateFontObject(font);
    dc->ownFont = dc->font; // goes when the DC does
    return AddContext(std::move(dc));
}

HDC CreatePaintDC(QPainter* painter, const QFont& font) {
    auto dc = std::make_unique<DeviceContext>();
    dc->painter = painter;
    dc->font = CreateFontObject(font);
    dc->ownFont = dc->font;
    return AddContext(std::move(dc));
}

HFONT CreateFontObject(const QFont& font) {
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Font;
    o->font = font;
    return AddObject(std::move(o));
}

// Gives no colour for NULL_BRUSH as well as for a handle that is not a brush, so a caller cannot
// tell the two apart from the result.
std::optional<QColor> BrushColour(HBRUSH brush) {
    auto* o = Object(brush);
    if (!o || o->kind != ObjectKind::Brush || o->null)
        return std::nullopt;
    return o->colour;
}

QImage* DCTarget(HDC dc) {
    return Target(Context(dc));
}

// Converts the two masks to one picture with alpha. A pixel where the screen shows through becomes
// fully transparent whatever its XOR colour, because an ARGB image cannot express inverting what
// lies below.
QImage IconToImage(HICON icon) {
    auto* i = Icon(icon);
    if (!i)
        return {};
    QImage image(i->width, i->height, QImage::Format_ARGB32);
    for (int y = 0; y < i->height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const size_t first = size_t(y) * size_t(i->width);
        for (int x = 0; x < i->width; ++x) {
            const size_t k = first + size_t(x);
            row[x] = i->andMask[k] == kOpaque ? (kOpaque | i->xorColour[k]) : qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

} // namespace detail

using namespace detail;

// The state setters and getters: a setter returns the old value, both return 0 for a handle
// that is not a device context (or, for the modes, a mode this layer does not have).
template <typename T> T Exchange(HDC h, T DeviceContext::*field, T value, bool valid = true) {
    // With a bad handle or a refused mode nothing changes and T{} comes back. For colours that is
    // 0, the same value as black, so the result alone does not show that a call failed.
    auto* dc = Context(h);
    return dc && valid ? std::exchange(dc->*field, value) : T{};
}
template <typename T> T Read(HDC h, T DeviceContext::*field) {
    auto* dc = Context(h);
    return dc ? dc->*field : T{};
}

COLORREF SetBkColor(HDC h, COLORREF colour) {
    return Exchange(h, &DeviceContext::bkColour, colour);
}
COLORREF GetBkColor(HDC h) {
    return Read(h, &DeviceContext::bkColour);
}
int SetBkMode(HDC h, int mode) {
    return Exchange(h, &DeviceContext::bkMode, mode, mode == OPAQUE || mode == TRANSPARENT);
}
COLORREF SetTextColor(HDC h, COLORREF colour) {
    return Exchange(h, &DeviceContext::textColour, colour);
}
COLORREF GetTextColor(HDC h) {
    return Read(h, &DeviceContext::textColour);
}
int SetMapMode(HDC h, int mode) {
    return Exchange(h, &DeviceContext::mapMode, mode, mode == MM_TEXT);
}
int GetMapMode(HDC h) {
    return Read(h, &DeviceContext::mapMode);
}
// Device and logical points are equal in MM_TEXT, the one mode SetMapMode accepts, so the points
// stay as they are and only the handle is checked.
bool DPtoLP(HDC h, POINT*, int) {
    return Context(h) != nullptr;
}
bool DPtoLP(HDC h, SIZE*) {
    return Context(h) != nullptr;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Brush;
    o->colour = ToQColor(colour);
    return AddObject(std::move(o));
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID)
        return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Pen;
    o->colour = ToQColor(colour);
    // Width 0 means a one-pixel pen, as in Windows; LineTo relies on the width being at least 1,
    // or its squares would be empty.
    o->width = std::max(1, width);
    return AddObject(std::move(o));
}

HGDIOBJ GetStockObject(int object) {
    return Stock(object);
}

// The object's own kind picks the slot, as all the handle types are the same C++ type. The caller
// gets the old handle so that it can select it back, which it must do before deleting its own
// object.
HGDIOBJ SelectObject(HDC h, HGDIOBJ object) {
    auto* dc = Context(h);
    auto* o = Object(object);
    if (!dc || !o)
        return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (o->kind) {
    case ObjectKind::Brush:
        slot = &dc->brush;
        break;
    case ObjectKind::Pen:
        slot = &dc->pen;
        break;
    case ObjectKind::Font:
        slot = &dc->font;
        break;
    case ObjectKind::Bitmap:
        if (!dc->memory)
            return nullptr;
        slot = &dc->bitmap;
        break;
    }
    HGDIOBJ old = *slot;
    // Releasing the old object before counting the new one also works when both are the same: the
    // count goes from 1 to 0 and back to 1, and nothing is deleted at 0.
    if (auto* previous = Object(old))
        --previous->selectedIn;
    *slot = object;
    ++o->selectedIn;
    return old;
}

bool DeleteObject(HGDIOBJ object) {
    auto* o = Object(object);
    if (!o || o->stock || o->selectedIn > 0)
        return false;
    Objects().erase(reinterpret_cast<uintptr_t>(object));
    return true;
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
    auto* o = Object(object);
    if (!o || o->kind != ObjectKind::Bitmap)
        return 0;
    // Without a buffer the call answers with the size needed, so a caller can ask first and
    // allocate after.
    if (!buffer)
        return int(sizeof(BITMAP));
    if (size < int(sizeof(BITMAP)))
        return 0;
    BITMAP* b = static_cast<BITMAP*>(buffer);
    *b = BITMAP{};
    b->bmWidth = o->image.width();
    b->bmHeight = o->image.height();
    b->bmBitsPixel = o->bitCount;
    // Rows are rounded up to whole 16-bit words, as Windows reports them, and not to the stride of
    // the QImage. A 5-pixel row at 24 bits is 120 bits: (120 + 15) / 16 = 8 words, or 16 bytes. A
    // 10-pixel row at 1 bit takes 2 bytes.
    b->bmWidthBytes = ((o->image.width() * o->bitCount + 15) / 16) * 2;
    return int(sizeof(BITMAP));
}

int FillRect(HDC h, const RECT* rect, HBRUSH brush) {
    auto* dc = Context(h);
    QImage* image = Target(dc);
    auto colour = BrushColour(brush);
    if ((!image && !(dc && dc->painter)) || !rect)
        return 0;
    // NULL_BRUSH paints nothing yet counts as success, as does an empty rectangle below. FrameRect
    // differs and returns 0 when the brush has no colour.
    if (!colour)
        return 1;
    QRect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    if (r.isEmpty())
        return 1;
    if (!image) {
        dc->painter->fillRect(r, *colour);
        return 1;
    }
    // The direct writes below do not check bounds, so the rectangle must be cut to the image here.
    // The painter path above leaves clipping to Qt.
    r = r.intersected(image->rect());
    if (r.isEmpty())
        return 1;
    const Surface surface(image);
    const QRgb c = kOpaque | colour->rgb();
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(surface.Row(y) + r.left(), r.width(), c);
    return 1;
}

int FrameRect(HDC h, const RECT* rect, HBRUSH brush) {
    auto* dc = Context(h);
    QImage* image = Target(dc);
    auto colour = BrushColour(brush);
    if ((!image && !(dc && dc->painter)) || !rect || !colour)
        return 0;
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    // The four edges as thin rectangles, each filled as FillRect fills.
    const int l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
    // Right and bottom lie outside the frame, hence the - 1: {0, 0, 4, 3} gives rows 0 and 2 and
    // columns 0 and 3. Corners are filled twice with the same colour, which does no harm. FillRect
    // clips each edge separately, so a frame partly off the image loses only what is outside.
    const RECT edges[] = {{l, t, r, t + 1}, {l, b - 1, r, b}, {l, t, l + 1, b}, {r - 1, t, r, b}};
    for (const RECT& edge : edges)
        FillRect(h, &edge, brush);
    return 1;
}

bool MoveTo(HDC h, int x, int y, POINT* previous) {
    auto* dc = Context(h);
    if (!dc)
        return false;
    if (previous)
        *previous = dc->position;
    dc->position = POINT{x, y};
    return true;
}

bool LineTo(HDC h, int x1, int y1) {
    auto* dc = Context(h);
    QImage* image = Target(dc);
    if (!image && !(dc && dc->painter))
        return false;
    auto* pen = Object(dc->pen);
    int x0 = dc->position.x, y0 = dc->position.y;
    // The position moves before the pen is checked, so a null pen draws nothing but the next
    // LineTo still starts from here.
    dc->position = POINT{x1, y1};
    if (!pen || pen->null)
        return true;
    const QRgb c = kOpaque | pen->colour.rgb();
    const int w = pen->width;
    // Bresenham, leaving out the end point as Windows does; a wide pen puts a square on each.
    std::vector<QRect> dots;
    // dy is kept negative, so err = dx + dy balances both axes in any direction. From (0, 0) to
    // (3, 1): dx = 3, dy = -1, err = 2. The steps put dots at (0, 0), (1, 0) and (2, 1), and the
    // loop stops on reaching (3, 1) without drawing it. A line of no length draws nothing.
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    while (!(x == x1 && y == y1)) {
        // The square is centred for odd widths and leans up and left for even ones: width 3 covers
        // x - 1 to x + 1, width 2 covers x - 1 to x.
        dots.emplace_back(x - w / 2, y - w / 2, w, w);
        // Both tests use this one value although err changes in between. That is what allows a
        // diagonal step, with x and y moving in the same pass.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    if (!image) {
        for (const QRect& dot : dots)
            dc->painter->fillRect(dot, QColor::fromRgb(c));
        return true;
    }
    const Surface surface(image);
    for (const QRect& dot : dots) {
        // For a dot wholly outside, intersected gives a null rectangle whose bottom is above its
        // top, so the row loop does not run.
        const QRect r = dot.intersected(surface.Rect());
        for (int row = r.top(); row <= r.bottom(); ++row)
            std::fill_n(surface.Row(row) + r.left(), r.width(), c);
    }
    return true;
}

bool GetTextExtentPoint(HDC h, const std::string& text, SIZE* size) {
    auto* dc = Context(h);
    if (!dc || !size)
        return false;
    auto* fontObject = Object(dc->font);
    const QFont font = fontObject ? fontObject->font : SystemFont();
    QImage* image = Target(dc);
    // The metrics are taken for the device that will be drawn on, so its resolution counts in the
    // measurement. With no device at hand Qt's default metrics are used.
    QPaintDevice* device = image ? static_cast<QPaintDevice*>(image)
                           : dc->painter && dc->painter->device() ? dc->painter->device()
                                                                  : nullptr;
    const QFontMetrics metrics = device ? QFontMetrics(font, device) : QFontMetrics(font);
    size->cx = metrics.horizontalAdvance(ToQString(text));
    size->cy = metrics.height();
    return true;
}

// Splits the text into lines, places the block vertically (single-line text only), then draws line
// by line from the top down. The result is the number of lines times the font's line height,
// whether or not the text fits the rectangle, which is not changed.
int DrawText(HDC h, const std::string& text, RECT* rect, UINT format) {
    auto* dc = Context(h);
    QImage* image = Target(dc);
    if ((!image && !(dc && dc->painter)) || !rect)
        return 0;
    auto* fontObject = Object(dc->font);
    QFont font = fontObject ? fontObject->font : SystemFont();
    QPaintDevice* device = image ? static_cast<QPaintDevice*>(image) : dc->painter->device();
    QFontMetrics metrics(font, device);
    QString s = ToQString(text);
    int showMnemonic = (format & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    // On a single line a line break turns into a space; otherwise each break starts a new line.
    // Empty text still makes one empty line, so the height returned is that of one line.
    QStringList lines =
        (format & DT_SINGLELINE) ? QStringList{QString(s).replace('\n', ' ')} : s.split('\n');
    int lineHeight = metrics.height();
    int height = lineHeight * int(lines.size());
    QRect box(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    int y = box.top();
    if (format & DT_SINGLELINE) {
        // With a box 20 high and a line height of 12, DT_BOTTOM starts 8 below the top and
        // DT_VCENTER 4 below it. If both flags are given, DT_BOTTOM wins.
        if (format & DT_BOTTOM)
            y = box.top() + box.height() - height;
        else if (format & DT_VCENTER)
            y = box.top() + (box.height() - height) / 2;
    }
    // An image gets a painter for this one call, which ends when the function returns. A window's
    // painter is shared with other drawing, so its state is saved here and restored at the end;
    // otherwise the clip, font and pen set below would stay in force.
    std::optional<QPainter> own;
    if (image)
        own.emplace(image);
    else
        dc->painter->save();
    QPainter& p = image ? *own : *dc->painter;
    if (!(format & DT_NOCLIP))
        p.setClipRect(box, image ? Qt::ReplaceClip : Qt::IntersectClip); // within the window's clip
    p.setFont(font);
    for (const QString& line : lines) {
        // Measured by the painter that draws it, so the cell holds the glyphs exactly.
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | showMnemonic;
        int width = p.boundingRect(QRect(0, 0, 1 << 20, lineHeight), flags, line).width();
        int x = box.left();
        if (format & DT_RIGHT)
            x = box.left() + box.width() - width;
        else if (format & DT_CENTER)
            x = box.left() + (box.width() - width) / 2;
        QRect cell(x, y, width, lineHeight);
        if (dc->bkMode == OPAQUE)
            p.fillRect(cell, ToQColor(dc->bkColour));
        p.setPen(ToQColor(dc->textColour));
        p.drawText(cell, flags | Qt::TextDontClip, line);
        y += lineHeight;
    }
    if (!image)
        dc->painter->restore();
    return height;
}

bool TextOut(HDC h, int x, int y, const std::string& text) {
    // The rectangle only supplies the top-left corner: DT_NOCLIP is set and no alignment flag uses
    // the far edges, so longer text is not cut at 4096 pixels.
    RECT r{x, y, x + 4096, y + 4096};
    return DrawText(h, text, &r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP) > 0;
}

COLORREF GetPixel(HDC h, int x, int y) {
    QImage* image = Target(Context(h));
    if (!image || !image->rect().contains(x, y))
        return 0xFFFFFFFF; // CLR_INVALID; a window's paint DC has no pixels to read
    QRgb c = image->pixel(x, y);
    return RGB(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF colour) {
    auto* dc = Context(h);
    QImage* image = Target(dc);
    if (!image && dc && dc->painter) {
        dc->painter->fillRect(QRect(x, y, 1, 1), ToQColor(colour));
        return colour;
    }
    // The bounds are checked before writing, and a point outside gives the same invalid colour as
    // GetPixel. Through a painter the point is left to the painter's clip and the colour is
    // returned regardless.
    if (!image || !image->rect().contains(x, y))
        return 0xFFFFFFFF;
    image->setPixel(x, y, ToRgb(colour));
    return colour;
}

// The DC passed in is not used: the bitmaps of this layer are all stored as 32 bits, so there is
// no format to match.
HDC CreateCompatibleDC(HDC) {
    auto dc = std::make_unique<DeviceContext>();
    dc->memory = true;
    dc->bitmap = Stock(0xB0);
    return AddContext(std::move(dc));
}

bool DeleteDC(HDC h) {
    auto* dc = Context(h);
    if (!dc)
        return false;
    // The selections must be released before the font is deleted below, because DeleteObject
    // refuses an object that is still selected. The ownFont handle is copied first since the erase
    // destroys the DC. For a memory DC it is null and that deletion does nothing.
    for (HGDIOBJ o : {dc->brush, dc->pen, dc->font, dc->bitmap})
        if (auto* g = Object(o))
            --g->selectedIn;
    HGDIOBJ ownFont = dc->ownFont;
    Contexts().erase(reinterpret_cast<uintptr_t>(h));
    DeleteObject(ownFont);
    return true;
}

HDC CreateImageDC(int width, int height) {
    HDC dc = CreateCompatibleDC(nullptr);
    BitmapImage b;
    b.width = std::max(1, width);
    b.height = std::max(1, height);
    b.bitCount = 32;
    b.pixels.assign(size_t(b.width) * size_t(b.height), 0xFFFFFF);
    HBITMAP bitmap = CreateBitmapFromImage(b);
    SelectObject(dc, bitmap);
    return dc;
}

// Copies by clipping in source coordinates and moving the result by one fixed shift, so cut-off
// edges do not displace the rest. With sourceX = -2, x = 0 and width 5, the shift is 2: source
// columns 0 to 2 land on columns 2 to 4. The source must have pixels, so a paint DC cannot be one.
bool BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, uint32_t rop) {
    auto* dc = Context(destination);
    QImage* to = Target(dc);
    QImage* from = Target(Context(source));
    if ((!to && !(dc && dc->painter)) || !from || rop != SRCCOPY)
        return false;
    // The part of the source that exists, then the part of that which lands on the destination.
    QRect part = QRect(sourceX, sourceY, width, height).intersected(from->rect());
    const QPoint shift(x - sourceX, y - sourceY);
    if (!to) {
        if (!part.isEmpty()) {
            dc->painter->save();
            dc->painter->setCompositionMode(QPainter::CompositionMode_Source);
            dc->painter->drawImage(part.topLeft() + shift, *from, part);
            dc->painter->restore();
        }
        return true;
    }
    // The destination's bounds are moved back into source coordinates, so what remains is inside
    // both images and the unchecked row writes stay in range.
    part = part.intersected(to->rect().translated(-shift));
    if (part.isEmpty())
        return true;
    const Surface in(from), out(to);
    // Rows in the order that keeps an overlapping copy within one image intact.
    const bool upwards = from == to && shift.y() > 0;
    for (int k = 0; k < part.height(); ++k) {
        const int row = upwards ? part.bottom() - k : part.top() + k;
        std::memmove(out.Row(row + shift.y()) + part.left() + shift.x(), in.Row(row) + part.left(),
                     size_t(part.width()) * sizeof(QRgb));
    }
    return true;
}

HICON CreateIconFromImage(const IconImage& image) {
    auto icon = std::make_unique<IconObject>();
    icon->width = std::max(0, image.width);
    icon->height = std::max(0, image.height);
    const size_t count = size_t(icon->width) * size_t(icon->height);
    icon->andMask.resize(count);
    icon->xorColour.resize(count);
    for (size_t k = 0; k < count; ++k) {
        // Mask entries missing from a short mask count as opaque, and missing colours as black, so
        // both arrays always have width times height entries for the drawing code to index.
        const bool keep = k < image.mask.size() && image.mask[k];
        icon->andMask[k] = keep ? 0xFFFFFFFFu : kOpaque;
        icon->xorColour[k] = (k < image.pixels.size() ? image.pixels[k] : 0) & 0xFFFFFFu;
    }
    uintptr_t h = nextHandle;
    nextHandle += 4;
    Icons()[h] = std::move(icon);
    return reinterpret_cast<HICON>(h);
}

bool DestroyIcon(HICON icon) {
    return Icons().erase(reinterpret_cast<uintptr_t>(icon)) > 0;
}

// Where the mask is opaque, the AND clears the screen's colour and the XOR puts in the icon's.
// Where the screen shows through, colour 0 leaves it as it was and 0xFFFFFF inverts it: 0x336699
// becomes 0xCC9966.
bool DrawIcon(HDC h, int x, int y, HICON icon) {
    auto* dc = Context(h);
    QImage* image = Target(dc);
    auto* i = Icon(icon);
    if ((!image && !(dc && dc->painter)) || !i)
        return false;
    const int width = i->width;
    const QRect place(x, y, width, i->height);
    if (place.isEmpty())
        return true;
    if (!image) {
        // Through the painter: the mask, then the colours, as raster operations.
        QImage mask(place.size(), QImage::Format_RGB32),
            colours(place.size(), QImage::Format_RGB32);
        for (int row = 0; row < place.height(); ++row) {
            std::memcpy(mask.scanLine(row), i->andMask.data() + size_t(row) * size_t(width),
                        size_t(width) * sizeof(QRgb));
            std::memcpy(colours.scanLine(row), i->xorColour.data() + size_t(row) * size_t(width),
                        size_t(width) * sizeof(QRgb));
        }
        dc->painter->save();
        // The AND has to come before the XOR: it blacks out the places where the icon's colours
        // go, and the other order would erase them.
        dc->painter->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        dc->painter->drawImage(place.topLeft(), mask);
        dc->painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        dc->painter->drawImage(place.topLeft(), colours);
        dc->painter->restore();
        return true;
    }
    const QRect r = place.intersected(image->rect());
    if (r.isEmpty())
        return true;
    const Surface surface(image);
    for (int row = r.top(); row <= r.bottom(); ++row) {
        // Index in the icon of the first visible pixel of this row. A 32-pixel-wide icon at x =
        // -5, y = 10 starts row 12 at 2 * 32 + 5 = 69.
        const size_t first = size_t(row - y) * size_t(width) + size_t(r.left() - x);
        const QRgb* andMask = i->andMask.data() + first;
        const QRgb* xorColour = i->xorColour.data() + first;
        QRgb* out = surface.Row(row) + r.left();
        for (int k = 0; k < r.width(); ++k)
            out[k] = kOpaque | ((out[k] & andMask[k]) ^ xorColour[k]);
    }
    return true;
}

HBITMAP CreateBitmapFromImage(const BitmapImage& b) {
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Bitmap;
    o->bitCount = b.bitCount;
    o->image = QImage(std::max(1, b.width), std::max(1, b.height), QImage::Format_RGB32);
    const size_t count = size_t(std::max(0, b.width)) * size_t(std::max(0, b.height));
    if (b.pixels.size() < count || b.width <= 0 || b.height <= 0)
        o->image.fill(Qt::black); // what the pixels leave out stays black
    const Surface surface(&o->image);
    for (int y = 0; y < b.height; ++y) {
        const size_t first = size_t(y) * size_t(b.width);
        if (first >= b.pixels.size())
            break;
        // Short pixel data fills what it can: for a 4 x 3 bitmap with 6 pixels, row 0 takes 4, row
        // 1 takes 2 and row 2 ends the loop. The black fill above covers the rest.
        const size_t n = std::min(size_t(b.width), b.pixels.size() - first);
        const Rgb* in = b.pixels.data() + first;
        QRgb* out = surface.Row(y);
        for (size_t k = 0; k < n; ++k)
            out[k] = kOpaque | in[k];
    }
    return AddObject(std::move(o));
}

// Copies the pixels with the alpha byte removed, so they have the form CreateBitmapFromImage
// accepts. A paint DC or a bad handle gives a default BitmapImage.
BitmapImage GetDCImage(HDC h) {
    BitmapImage result;
    QImage* image = Target(Context(h));
    if (!image)
        return result;
    result.width = image->width();
    result.height = image->height();
    result.bitCount = 32;
    result.pixels.resize(size_t(result.width) * size_t(result.height));
    for (int y = 0; y < result.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image->constScanLine(y));
        Rgb* out = result.pixels.data() + size_t(y) * size_t(result.width);
        for (int x = 0; x < result.width; ++x)
            out[x] = row[x] & 0xFFFFFFu;
    }
    return result;
}

Bitmap::~Bitmap() {
    DeleteObject();
}

// Refuses while a bitmap is held, so the owned one is not lost; call Detach or DeleteObject first.
// Attaching null also returns false.
bool Bitmap::Attach(HBITMAP bitmap) {
    if (handle)
        return false;
    handle = bitmap;
    return bitmap != nullptr;
}

// Hands ownership to the caller, who must then delete the bitmap; the destructor finds null and
// leaves it alone.
HBITMAP Bitmap::Detach() {
    HBITMAP h = handle;
    handle = nullptr;
    return h;
}

bool Bitmap::DeleteObject() {
    if (!handle)
        return false;
    // The win:: is needed, as the plain name would find this member and not the free function.
    // That function refuses a bitmap still selected into a DC, so select the old one back before
    // this runs or the destructor does.
    bool ok = win::DeleteObject(handle);
    handle = nullptr;
    return ok;
}

int Bitmap::GetObject(int size, void* buffer) const {
    return win::GetObject(handle, size, buffer);
}

} // namespace win
