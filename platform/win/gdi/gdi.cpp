// A small GDI over QPainter. Every DC draws into a QImage; pixel-exact operations (lines,
// frames, icons with their masks) write the image's pixels directly.
#include "platform/win/gdi/gdi.h"

#include "platform/win/gdi/gdi_p.h"
#include "platform/win/gdi/qt_convert_p.h"

#include <QFontMetrics>
#include <QPainter>
#include <utility>

#include <memory>
#include <unordered_map>

namespace win {

namespace detail {

namespace {

enum class ObjectKind { Brush, Pen, Font, Bitmap };

struct GdiObject {
    ObjectKind kind;
    bool stock = false;
    bool null = false; // NULL_BRUSH, NULL_PEN
    QColor colour;
    int width = 1;
    QFont font;
    QImage image; // bitmaps
    int bitCount = 32;
    int selectedIn = 0; // number of DCs that hold it
};

struct DeviceContext {
    QImage* target = nullptr;
    QImage ownImage; // a memory DC's default 1 x 1 bitmap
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

struct IconObject {
    IconImage image;
};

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

QImage* Target(DeviceContext* dc) {
    if (!dc)
        return nullptr;
    if (dc->memory) {
        auto* b = Object(dc->bitmap);
        return b ? &b->image : nullptr;
    }
    return dc->target;
}

void Put(QImage* image, int x, int y, QRgb colour) {
    if (x >= 0 && y >= 0 && x < image->width() && y < image->height())
        image->setPixel(x, y, colour);
}

QRgb ToRgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

HDC CreateWindowDC(QImage* target, const QFont& font) {
    auto dc = std::make_unique<DeviceContext>();
    dc->target = target;
    dc->font = CreateFontObject(font);
    dc->ownFont = dc->font; // goes when the DC does
    return AddContext(std::move(dc));
}

HFONT CreateFontObject(const QFont& font) {
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Font;
    o->font = font;
    return AddObject(std::move(o));
}

std::optional<QColor> BrushColour(HBRUSH brush) {
    auto* o = Object(brush);
    if (!o || o->kind != ObjectKind::Brush || o->null)
        return std::nullopt;
    return o->colour;
}

QImage* DCTarget(HDC dc) {
    return Target(Context(dc));
}

QImage IconToImage(HICON icon) {
    auto* i = Icon(icon);
    if (!i)
        return {};
    const IconImage& im = i->image;
    QImage image(im.width, im.height, QImage::Format_ARGB32);
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            size_t k = size_t(y) * size_t(im.width) + size_t(x);
            Rgb c = k < im.pixels.size() ? im.pixels[k] : 0;
            bool transparent = k < im.mask.size() && im.mask[k];
            image.setPixel(x, y, transparent ? qRgba(0, 0, 0, 0) : (0xFF000000u | c));
        }
    return image;
}

} // namespace detail

using namespace detail;

// The state setters and getters: a setter returns the old value, both return 0 for a handle
// that is not a device context (or, for the modes, a mode this layer does not have).
template <typename T> T Exchange(HDC h, T DeviceContext::*field, T value, bool valid = true) {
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
    o->width = std::max(1, width);
    return AddObject(std::move(o));
}

HGDIOBJ GetStockObject(int object) {
    return Stock(object);
}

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
    if (!buffer)
        return int(sizeof(BITMAP));
    if (size < int(sizeof(BITMAP)))
        return 0;
    BITMAP* b = static_cast<BITMAP*>(buffer);
    *b = BITMAP{};
    b->bmWidth = o->image.width();
    b->bmHeight = o->image.height();
    b->bmBitsPixel = o->bitCount;
    b->bmWidthBytes = ((o->image.width() * o->bitCount + 15) / 16) * 2;
    return int(sizeof(BITMAP));
}

int FillRect(HDC h, const RECT* rect, HBRUSH brush) {
    QImage* image = Target(Context(h));
    auto colour = BrushColour(brush);
    if (!image || !rect)
        return 0;
    if (!colour)
        return 1;
    QRect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    r = r.intersected(image->rect());
    QRgb c = colour->rgb();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            image->setPixel(x, y, c);
    return 1;
}

int FrameRect(HDC h, const RECT* rect, HBRUSH brush) {
    QImage* image = Target(Context(h));
    auto colour = BrushColour(brush);
    if (!image || !rect || !colour)
        return 0;
    QRgb c = colour->rgb();
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    for (int x = rect->left; x < rect->right; ++x) {
        Put(image, x, rect->top, c);
        Put(image, x, rect->bottom - 1, c);
    }
    for (int y = rect->top; y < rect->bottom; ++y) {
        Put(image, rect->left, y, c);
        Put(image, rect->right - 1, y, c);
    }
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
    if (!image)
        return false;
    auto* pen = Object(dc->pen);
    int x0 = dc->position.x, y0 = dc->position.y;
    dc->position = POINT{x1, y1};
    if (!pen || pen->null)
        return true;
    QRgb c = pen->colour.rgb();
    // Bresenham, leaving out the end point as Windows does.
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    while (!(x == x1 && y == y1)) {
        for (int i = 0; i < pen->width; ++i)
            for (int j = 0; j < pen->width; ++j)
                Put(image, x + i - pen->width / 2, y + j - pen->width / 2, c);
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
    return true;
}

int DrawText(HDC h, const std::string& text, RECT* rect, UINT format) {
    auto* dc = Context(h);
    QImage* image = Target(dc);
    if (!image || !rect)
        return 0;
    auto* fontObject = Object(dc->font);
    QFont font = fontObject ? fontObject->font : SystemFont();
    QFontMetrics metrics(font, image);
    QString s = ToQString(text);
    int showMnemonic = (format & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
    QStringList lines =
        (format & DT_SINGLELINE) ? QStringList{QString(s).replace('\n', ' ')} : s.split('\n');
    int lineHeight = metrics.height();
    int height = lineHeight * int(lines.size());
    QRect box(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    int y = box.top();
    if (format & DT_SINGLELINE) {
        if (format & DT_BOTTOM)
            y = box.top() + box.height() - height;
        else if (format & DT_VCENTER)
            y = box.top() + (box.height() - height) / 2;
    }
    QPainter p(image);
    if (!(format & DT_NOCLIP))
        p.setClipRect(box);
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
    return height;
}

bool TextOut(HDC h, int x, int y, const std::string& text) {
    RECT r{x, y, x + 4096, y + 4096};
    return DrawText(h, text, &r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP) > 0;
}

COLORREF GetPixel(HDC h, int x, int y) {
    QImage* image = Target(Context(h));
    if (!image || !image->rect().contains(x, y))
        return 0xFFFFFFFF; // CLR_INVALID
    QRgb c = image->pixel(x, y);
    return RGB(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF colour) {
    QImage* image = Target(Context(h));
    if (!image || !image->rect().contains(x, y))
        return 0xFFFFFFFF;
    image->setPixel(x, y, ToRgb(colour));
    return colour;
}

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

bool BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, uint32_t rop) {
    QImage* to = Target(Context(destination));
    QImage* from = Target(Context(source));
    if (!to || !from || rop != SRCCOPY)
        return false;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            int sx = sourceX + i, sy = sourceY + j;
            if (from->rect().contains(sx, sy))
                Put(to, x + i, y + j, from->pixel(sx, sy));
        }
    return true;
}

HICON CreateIconFromImage(const IconImage& image) {
    auto icon = std::make_unique<IconObject>();
    icon->image = image;
    uintptr_t h = nextHandle;
    nextHandle += 4;
    Icons()[h] = std::move(icon);
    return reinterpret_cast<HICON>(h);
}

bool DestroyIcon(HICON icon) {
    return Icons().erase(reinterpret_cast<uintptr_t>(icon)) > 0;
}

bool DrawIcon(HDC h, int x, int y, HICON icon) {
    QImage* image = Target(Context(h));
    auto* i = Icon(icon);
    if (!image || !i)
        return false;
    const IconImage& im = i->image;
    for (int row = 0; row < im.height; ++row)
        for (int col = 0; col < im.width; ++col) {
            int px = x + col, py = y + row;
            if (!image->rect().contains(px, py))
                continue;
            size_t k = size_t(row) * size_t(im.width) + size_t(col);
            bool keep = k < im.mask.size() && im.mask[k];
            Rgb colour = k < im.pixels.size() ? im.pixels[k] : 0;
            uint32_t screen = image->pixel(px, py) & 0xFFFFFFu;
            uint32_t result = ((keep ? screen : 0u) ^ colour) & 0xFFFFFFu;
            image->setPixel(px, py, 0xFF000000u | result);
        }
    return true;
}

HBITMAP CreateBitmapFromImage(const BitmapImage& b) {
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Bitmap;
    o->bitCount = b.bitCount;
    o->image = QImage(std::max(1, b.width), std::max(1, b.height), QImage::Format_RGB32);
    o->image.fill(Qt::black);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            size_t k = size_t(y) * size_t(b.width) + size_t(x);
            if (k < b.pixels.size())
                o->image.setPixel(x, y, 0xFF000000u | b.pixels[k]);
        }
    return AddObject(std::move(o));
}

BitmapImage GetDCImage(HDC h) {
    BitmapImage result;
    QImage* image = Target(Context(h));
    if (!image)
        return result;
    result.width = image->width();
    result.height = image->height();
    result.bitCount = 32;
    result.pixels.resize(size_t(result.width) * size_t(result.height));
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            result.pixels[size_t(y) * size_t(result.width) + size_t(x)] =
                image->pixel(x, y) & 0xFFFFFFu;
    return result;
}

Bitmap::~Bitmap() {
    DeleteObject();
}

bool Bitmap::Attach(HBITMAP bitmap) {
    if (handle)
        return false;
    handle = bitmap;
    return bitmap != nullptr;
}

HBITMAP Bitmap::Detach() {
    HBITMAP h = handle;
    handle = nullptr;
    return h;
}

bool Bitmap::DeleteObject() {
    if (!handle)
        return false;
    bool ok = win::DeleteObject(handle);
    handle = nullptr;
    return ok;
}

int Bitmap::GetObject(int size, void* buffer) const {
    return win::GetObject(handle, size, buffer);
}

} // namespace win
