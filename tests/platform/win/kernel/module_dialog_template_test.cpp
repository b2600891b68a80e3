// The dialog template parser, on templates built byte by byte.
#include "platform/win/kernel/dialog_template_parser.h"

#include <gtest/gtest.h>

namespace {

// Builds a classic dialog template the way a resource compiler lays it out.
class TemplateBuilder {
public:
    // Low byte first: 0x0201 becomes the bytes 01 02. The 16-bit and 32-bit fields written below
    // rely on this order.
    TemplateBuilder& U16(uint16_t value) {
        bytes.push_back(value & 0xFF);
        bytes.push_back(value >> 8);
        return *this;
    }
    TemplateBuilder& U32(uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }
    // Writes the UTF-16 units and then a zero word, so an empty text is one zero word, the same
    // bytes as U16(0).
    TemplateBuilder& Text(std::u16string_view text) {
        for (char16_t c : text)
            U16(c);
        return U16(0);
    }
    // The 0xFFFF word stands where a string would begin and tells the reader that a number follows
    // instead of characters.
    TemplateBuilder& Ordinal(uint16_t value) { return U16(0xFFFF).U16(value); }
    // Pads relative to the start of the buffer, so offsets come out right just because a template
    // begins at byte 0. An aligned buffer gets nothing.
    TemplateBuilder& Align() {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    // The header up to the title; menu and class follow.
    TemplateBuilder& Header(uint32_t style, uint16_t count) {
        // After the two style words come the item count and then x, y, width and height, 18 bytes
        // in all. The count is taken as given and not checked against the items appended later,
        // which lets a test claim too many.
        return U32(style).U32(0x11).U16(count).U16(15).U16(34).U16(312).U16(220);
    }
    // An item up to its class; class, text and creation data follow.
    TemplateBuilder& Item(uint32_t style, uint16_t id) {
        // Alignment comes before an item, not after it, so the last item leaves no padding at the
        // end of the template. The x of -5 is stored as 0xFFFB and has to be read back as signed.
        return Align().U32(style).U32(0x22).U16(uint16_t(-5)).U16(6).U16(30).U16(8).U16(id);
    }

    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> FullTemplate() {
    TemplateBuilder b;
    // The style includes the DS_SETFONT bit 0x40, which is why a point size and a face name follow
    // the caption.
    b.Header(0x80C800C0, 3).Ordinal(7).Text(u"MyClass").Text(u"Caption").U16(10).Text(u"System");
    b.Item(0x50020000, 0xFFFF).Ordinal(0x82).Text(u"&Servers").U16(0);
    // The creation data is three bytes long: 01 02 from the first word and 03 from the second. The
    // zero high byte of that second word lies outside the count and brings the offset from 163 to
    // 164, where the next item starts aligned.
    b.Item(0x50813000, 1005).Text(u"tbInteger").Ordinal(42).U16(3).U16(0x0201).U16(0x03);
    b.Item(0x50000000, 1).Text(u"Button").Text(u"caf\u00e9 \u20ac").U16(0);
    return b.bytes;
}

TEST(DialogTemplateParserTest, ReadsHeaderFontAndItems) {
    auto dialog = win::ParseDialogTemplate(FullTemplate());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(0x80C800C0u, dialog->style);
    EXPECT_EQ(0x11u, dialog->exStyle);
    EXPECT_EQ(15, dialog->x);
    EXPECT_EQ(34, dialog->y);
    EXPECT_EQ(312, dialog->cx);
    EXPECT_EQ(220, dialog->cy);
    // A menu given by number comes back as text, "#" and the decimal value.
    EXPECT_EQ("#7", dialog->menu);
    EXPECT_EQ("MyClass", dialog->className);
    EXPECT_EQ("Caption", dialog->caption);
    EXPECT_EQ(10, dialog->pointSize);
    EXPECT_EQ("System", dialog->faceName);
    ASSERT_EQ(3u, dialog->items.size());

    const auto& label = dialog->items[0];
    EXPECT_EQ(0x50020000u, label.style);
    EXPECT_EQ(0x22u, label.exStyle);
    EXPECT_EQ(-5, label.x);
    EXPECT_EQ(6, label.y);
    EXPECT_EQ(30, label.cx);
    EXPECT_EQ(8, label.cy);
    // The id stays unsigned: 65535, not -1.
    EXPECT_EQ(0xFFFF, label.id);
    EXPECT_EQ("STATIC", label.className);
    EXPECT_EQ("&Servers", label.text);
    EXPECT_FALSE(label.textResource);
    EXPECT_TRUE(label.creationData.empty());

    const auto& field = dialog->items[1];
    EXPECT_EQ(1005, field.id);
    EXPECT_EQ("tbInteger", field.className);
    // A text given by number leaves the string empty and puts the number into textResource; for
    // the label above it is the other way round.
    EXPECT_EQ("", field.text);
    EXPECT_EQ(42, field.textResource);
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0x02, 0x03}), field.creationData);

    // Texts become Windows-1252.
    EXPECT_EQ("Button", dialog->items[2].className);
    // U+00E9 keeps its value as byte E9, while U+20AC maps to 80. The space also ends the first
    // hex escape in the literal.
    EXPECT_EQ("caf\xE9 \x80", dialog->items[2].text);
}

TEST(DialogTemplateParserTest, NamesThePredefinedClassAtoms) {
    // Atoms 0x80 to 0x85 have names. Their neighbours on both sides fall back to the decimal form,
    // so 0x86 gives "#134".
    const std::pair<uint16_t, const char*> atoms[] = {
        {0x80, "BUTTON"},    {0x81, "EDIT"},     {0x82, "STATIC"}, {0x83, "LISTBOX"},
        {0x84, "SCROLLBAR"}, {0x85, "COMBOBOX"}, {0x86, "#134"},   {0x7F, "#127"}};
    for (auto [atom, name] : atoms) {
        TemplateBuilder b;
        // The three zero words are no menu, the default class and an empty caption. The style
        // lacks 0x40, so no font follows.
        b.Header(0x80C80080, 1).U16(0).U16(0).U16(0);
        b.Item(0x50000000, 1).Ordinal(atom).U16(0).U16(0);
        auto dialog = win::ParseDialogTemplate(b.bytes);
        ASSERT_TRUE(dialog) << atom;
        ASSERT_EQ(1u, dialog->items.size());
        EXPECT_EQ(name, dialog->items[0].className);
    }
}

TEST(DialogTemplateParserTest, ReadsNoFontWithoutSetFont) {
    // Without DS_SETFONT the first item follows the title at once; a font read would misplace it.
    TemplateBuilder b;
    // The header's 18 bytes and three zero words end at offset 24, which is already aligned, so
    // the item's style starts right there.
    b.Header(0x90400000, 1).U16(0).U16(0).U16(0);
    b.Item(0x50020000, 0xFFFF).Ordinal(0x82).Text(u"Please wait").U16(0);
    auto dialog = win::ParseDialogTemplate(b.bytes);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(0, dialog->pointSize);
    EXPECT_EQ("", dialog->faceName);
    EXPECT_EQ("", dialog->menu);
    EXPECT_EQ("", dialog->className);
    EXPECT_EQ("", dialog->caption);
    ASSERT_EQ(1u, dialog->items.size());
    EXPECT_EQ("Please wait", dialog->items[0].text);
    EXPECT_EQ(0x50020000u, dialog->items[0].style);
}

TEST(DialogTemplateParserTest, RefusesATemplateCutShortAtAnyLength) {
    auto bytes = FullTemplate();
    // The last item's creation data ends the template; any shorter prefix lacks something.
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
        EXPECT_FALSE(win::ParseDialogTemplate(cut)) << "cut at " << length;
    }
}

TEST(DialogTemplateParserTest, RefusesMalformedTemplates) {
    TemplateBuilder extended;
    // Where a classic template has its style, an extended one has version 1 and the signature
    // 0xFFFF; its help id, extended style and style come after them.
    extended.U16(1).U16(0xFFFF).U32(0).U32(0).U32(0x80C80080).U16(0);
    extended.U16(0).U16(0).U16(100).U16(100).U16(0).U16(0).U16(0);

    TemplateBuilder tooManyItems;
    // The header claims 65535 items and one follows.
    tooManyItems.Header(0x80C80080, 0xFFFF).U16(0).U16(0).U16(0);
    tooManyItems.Item(0x50000000, 1).Ordinal(0x82).U16(0).U16(0);

    TemplateBuilder unterminated;
    // With no items and no font, the caption is the last thing to read, and the data ends before a
    // zero word.
    unterminated.Header(0x80C80080, 0).U16(0).U16(0).U16('A').U16('B');

    TemplateBuilder creationPastEnd;
    creationPastEnd.Header(0x80C80080, 1).U16(0).U16(0).U16(0);
    // The item claims 200 bytes of creation data and two are there.
    creationPastEnd.Item(0x50000000, 1).Ordinal(0x82).U16(0).U16(200).U16(0);

    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"extended template", extended.bytes},
        {"more items than the data holds", tooManyItems.bytes},
        {"caption without its terminator", unterminated.bytes},
        {"creation data past the end", creationPastEnd.bytes},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(win::ParseDialogTemplate(bytes)) << name;
}

} // namespace
