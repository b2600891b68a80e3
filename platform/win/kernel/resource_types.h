// Resources as the resource library holds them, parsed into plain values: dialog templates,
// icon images and bitmaps. These are what the loader gives and what the window system draws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win {

// One control of a dialog template. Texts are Windows-1252.
struct DialogItemTemplate {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0; // dialog units
    uint16_t id = 0;                      // 0xFFFF for -1
    std::string className; // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"
                           // for the predefined atoms 0x80-0x85, else the name as written
    std::string text;      // empty when the template gives none
    std::optional<uint16_t> textResource; // text given as a resource number (ordinal)
    std::vector<uint8_t> creationData;    // the control's creation data, usually none
};

struct DialogTemplate {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::string menu;                     // empty: none
    std::string className;                // empty: the dialog class
    std::string caption;
    uint16_t pointSize = 0;                // with DS_SETFONT only
    std::string faceName;                  // with DS_SETFONT only
    std::vector<DialogItemTemplate> items; // in template order
};

// A colour as 0x00RRGGBB.
using Rgb = uint32_t;

// An icon image, top row first: colour of each pixel and its transparency mask.
// Drawing follows Windows: the mask (true = 1) is ANDed with the screen, then the colour XORed.
struct IconImage {
    int width = 0;
    int height = 0;
    int bitCount = 0;        // as stored: 4 for the library's icons
    std::vector<Rgb> pixels; // width * height
    std::vector<bool> mask;  // width * height
};

// A device-independent bitmap, top row first, its pixels resolved through its palette.
struct BitmapImage {
    int width = 0;
    int height = 0;
    int bitCount = 0;             // as stored: 4 for the library's bitmaps
    std::vector<Rgb> palette;     // as stored
    std::vector<uint8_t> indexes; // width * height palette indexes, for palette images
    std::vector<Rgb> pixels;      // width * height
};

} // namespace win
