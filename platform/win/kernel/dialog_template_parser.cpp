// Classic dialog templates: header, optional font, then DWORD-aligned items.
#include "platform/win/kernel/dialog_template_parser.h"

#include "platform/win/kernel/byte_cursor_p.h"
#include "platform/win/kernel/text.h"

#include <array>

namespace win {
namespace {

constexpr std::array<const char*, 6> kPredefinedClasses = {"BUTTON",  "EDIT",      "STATIC",
                                                           "LISTBOX", "SCROLLBAR", "COMBOBOX"};

// A zero-terminated UTF-16 string; the cursor fails when the terminator is missing.
std::string ReadString(ByteCursor& cursor) {
    std::u16string text;
    while (cursor.Ok()) {
        char16_t c = cursor.U16();
        if (c == 0)
            break;
        text += c;
    }
    return AnsiFromUtf16(text);
}

// A string, or 0xFFFF and a number; nothing (0x0000) gives an empty string.
struct StringOrOrdinal {
    std::string text;
    std::optional<uint16_t> ordinal;
};

StringOrOrdinal ReadStringOrOrdinal(ByteCursor& cursor) {
    ByteCursor peek = cursor;
    if (peek.U16() == 0xFFFF) {
        cursor.Skip(2);
        return {{}, cursor.U16()};
    }
    return {ReadString(cursor), std::nullopt};
}

std::string NameOf(const StringOrOrdinal& value) {
    return value.ordinal ? "#" + std::to_string(*value.ordinal) : value.text;
}

std::string ClassNameOf(const StringOrOrdinal& value) {
    if (value.ordinal && *value.ordinal >= 0x80 &&
        *value.ordinal < 0x80 + kPredefinedClasses.size())
        return kPredefinedClasses[*value.ordinal - 0x80];
    return NameOf(value);
}

} // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const uint8_t> data) {
    ByteCursor cursor(data);
    DialogTemplate dialog;
    dialog.style = cursor.U32();
    if ((dialog.style & 0xFFFF) == 1 && (dialog.style >> 16) == 0xFFFF)
        return std::nullopt; // dlgVer 1, signature 0xFFFF: an extended template
    dialog.exStyle = cursor.U32();
    uint16_t count = cursor.U16();
    dialog.x = cursor.I16();
    dialog.y = cursor.I16();
    dialog.cx = cursor.I16();
    dialog.cy = cursor.I16();
    dialog.menu = NameOf(ReadStringOrOrdinal(cursor));
    dialog.className = NameOf(ReadStringOrOrdinal(cursor));
    dialog.caption = ReadString(cursor);
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = cursor.U16();
        dialog.faceName = ReadString(cursor);
    }
    if (!cursor.Ok())
        return std::nullopt;

    // Each item takes at least 24 bytes, so a count the data cannot hold fails at once.
    if (count > cursor.Remaining() / 24)
        return std::nullopt;
    dialog.items.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        cursor.Align(4);
        DialogItemTemplate item;
        item.style = cursor.U32();
        item.exStyle = cursor.U32();
        item.x = cursor.I16();
        item.y = cursor.I16();
        item.cx = cursor.I16();
        item.cy = cursor.I16();
        item.id = cursor.U16();
        item.className = ClassNameOf(ReadStringOrOrdinal(cursor));
        StringOrOrdinal text = ReadStringOrOrdinal(cursor);
        item.text = text.text;
        item.textResource = text.ordinal;
        // The creation data: a byte count, then that many bytes.
        uint16_t extra = cursor.U16();
        auto bytes = cursor.Take(extra);
        item.creationData.assign(bytes.begin(), bytes.end());
        if (!cursor.Ok())
            return std::nullopt;
        dialog.items.push_back(std::move(item));
    }
    return dialog;
}

} // namespace win
