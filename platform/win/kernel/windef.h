// The system's base types: integers of the message interface, window and instance handles,
// colours, points, sizes and rectangles. Every group of the layer builds on these.
#pragma once

#include <cstdint>

namespace win {

using UINT = unsigned int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HINSTANCE = uint16_t;

// A window: an opaque handle that the layer checks on every use, so a stale handle fails
// softly (the call does nothing and returns 0) instead of touching a destroyed window.
struct HWND__;
using HWND = HWND__*;

// A colour as Windows stores it: 0x00BBGGRR.
using COLORREF = uint32_t;
constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) {
    return uint8_t(c);
}
constexpr uint8_t GetGValue(COLORREF c) {
    return uint8_t(c >> 8);
}
constexpr uint8_t GetBValue(COLORREF c) {
    return uint8_t(c >> 16);
}

struct POINT {
    int x = 0, y = 0;
};
struct SIZE {
    int cx = 0, cy = 0;
};
// Right and bottom lie outside the rectangle, as in Windows.
struct RECT {
    int left = 0, top = 0, right = 0, bottom = 0;
};

constexpr uint16_t LOWORD(uintptr_t v) {
    return uint16_t(v);
}
constexpr uint16_t HIWORD(uintptr_t v) {
    return uint16_t(v >> 16);
}

} // namespace win
