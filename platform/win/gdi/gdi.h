// A small GDI over QPainter: device contexts, brushes, pens, fonts, icons and bitmaps.
//
// Every device context draws into an image: a window's DC (the owner-draw DC of a list box, the
// paint DC of a frame window) is shown on the window when the drawing is done; a memory DC
// draws into its selected bitmap. Coordinates are pixels (MM_TEXT, the only mapping mode).
// Handles are checked on every use: a null or deleted handle makes the call do nothing.
#pragma once

#include "platform/win/kernel/resource_types.h"
#include "platform/win/kernel/windef.h"

#include <string>

namespace win {

using HDC = struct HDC__*;
using HGDIOBJ = struct HGDIOBJ__*;
using HBRUSH = HGDIOBJ;
using HPEN = HGDIOBJ;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HICON = struct HICON__*;

// Stock objects (GetStockObject).
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int PS_SOLID = 0;
inline constexpr int MM_TEXT = 1;
inline constexpr uint32_t SRCCOPY = 0x00CC0020;

// DrawText flags. Top-left is the default.
inline constexpr UINT DT_TOP = 0x0;
inline constexpr UINT DT_LEFT = 0x0;
inline constexpr UINT DT_CENTER = 0x1;
inline constexpr UINT DT_RIGHT = 0x2;
inline constexpr UINT DT_VCENTER = 0x4;
inline constexpr UINT DT_BOTTOM = 0x8;
inline constexpr UINT DT_SINGLELINE = 0x20;
inline constexpr UINT DT_NOCLIP = 0x100;
inline constexpr UINT DT_NOPREFIX = 0x800;

// What GetObject gives for a bitmap.
struct BITMAP {
    int bmType = 0;
    int bmWidth = 0;
    int bmHeight = 0;
    int bmWidthBytes = 0;
    int bmPlanes = 1;
    int bmBitsPixel = 0;
};

// Colours of the DC and the background mode. Each returns the previous value.
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
int SetMapMode(HDC dc, int mode); // MM_TEXT only; returns the previous mode, 0 for another mode
int GetMapMode(HDC dc);
// Converts device points (or a size given as two points) to logical ones: identity in MM_TEXT.
bool DPtoLP(HDC dc, POINT* points, int count);
bool DPtoLP(HDC dc, SIZE* size);

HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour); // PS_SOLID
// A font of the given pixel height, weight (400 normal, 700 bold), slant and face name; the
// nearest font the system has.
HFONT CreateFont(int height, int weight, bool italic, const std::string& faceName);
HGDIOBJ GetStockObject(int object);
// Selects a brush, pen, font or (into a memory DC) a bitmap; returns the object it replaces,
// null when the handle is not an object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a brush, pen, font or bitmap. Stock objects and objects still selected are kept
// (false), as in Windows.
bool DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, void* buffer); // BITMAP for a bitmap

// Fills with the brush, right and bottom edges left out.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A one-pixel frame inside the rectangle in the brush's colour.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Line drawing with the selected pen; the end point is left out.
bool MoveTo(HDC dc, int x, int y, POINT* previous = nullptr);
bool LineTo(HDC dc, int x, int y);
// Text in the DC's font and text colour, inside the rectangle (clipped to it). DT_SINGLELINE
// with DT_BOTTOM / DT_VCENTER aligns vertically; DT_RIGHT / DT_CENTER horizontally. In OPAQUE
// mode the text's cells are filled with the background colour first. '&' underlines the next
// character unless DT_NOPREFIX. Returns the height of the text.
int DrawText(HDC dc, const std::string& text, RECT* rect, UINT format);
bool TextOut(HDC dc, int x, int y, const std::string& text);
// The width and height of text on one line in the DC's font; false for a DC that is not one.
bool GetTextExtentPoint(HDC dc, const std::string& text, SIZE* size);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);

// Memory DCs: a compatible DC holds a 1 x 1 bitmap until a bitmap is selected into it.
HDC CreateCompatibleDC(HDC dc);
bool DeleteDC(HDC dc);
// A memory DC with its own bitmap of the given size, filled white: what tests draw into.
HDC CreateImageDC(int width, int height);
bool BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, uint32_t rop);

// Icons: DrawIcon applies the AND mask to the destination, then XORs the colours.
HICON LoadIcon(HINSTANCE instance, uint16_t groupId); // from the resource library; null if none
HICON CreateIconFromImage(const IconImage& image);
bool DestroyIcon(HICON icon);
bool DrawIcon(HDC dc, int x, int y, HICON icon);

HBITMAP LoadBitmap(HINSTANCE instance, uint16_t id); // from the resource library; null if none
HBITMAP CreateBitmapFromImage(const BitmapImage& image);

// The pixels of a DC's image (top row first, 0x00RRGGBB) for tests and screenshots.
BitmapImage GetDCImage(HDC dc);

// A bitmap object in the shape of the class library's: it owns the bitmap attached to it.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap();
    bool Attach(HBITMAP bitmap);
    HBITMAP Detach();
    bool DeleteObject();
    int GetObject(int size, void* buffer) const;
    HBITMAP Handle() const { return handle; }

private:
    HBITMAP handle = nullptr;
};

} // namespace win
