// The bitmap font's parser and its TrueType writer (the tables a rasteriser needs: cmap, glyf,
// head, hhea, hmtx, loca, maxp, name, OS/2, post).
#include "tools/halvart/font.h"

#include "tools/halvart/picture.h"

#include <algorithm>
#include <cstdint>

namespace halvart {

namespace {

// Turns a text drawing of glyphs into a TrueType file. ParseFont collects checked rows per
// character; EncodeTrueType passes each glyph through Rectangles and Outline, builds every table
// in its own buffer, joins them behind a directory and sets the checksum last. The tables glyf,
// loca, hmtx and cmap share one glyph order: index 0 is the missing-character box, and the
// character at position i has index i + 1. A change to that order has to reach all of them.
constexpr int kUnitsPerPixel = 64;
// The em is the full glyph height, so at a size of kFontHeight pixels one drawn pixel covers one
// screen pixel.
constexpr int kUnitsPerEm = kFontHeight * kUnitsPerPixel;

std::string Where(const std::string& name, int line) {
    return name + ":" + std::to_string(line) + ": ";
}

// Big-endian output.
class Bytes {
public:
    void U8(uint32_t v) { data.push_back(char(v & 0xFF)); }
    void U16(uint32_t v) {
        // U8 keeps only the low byte, so bits above 16 are dropped.
        U8(v >> 8);
        U8(v);
    }
    // The casts keep the two's complement form: -64 is written as FF C0.
    void S16(int v) { U16(uint32_t(uint16_t(int16_t(v)))); }
    void U32(uint32_t v) {
        U16(v >> 16);
        U16(v & 0xFFFF);
    }
    void Tag(const char* t) { data.append(t, 4); }
    void Append(const std::string& bytes) { data += bytes; }
    void Pad4() {
        while (data.size() % 4)
            U8(0);
    }
    size_t Size() const { return data.size(); }
    std::string data;
};

// Adds the data up as big-endian 32-bit words, wrapping at 2^32. Bytes missing from the last word
// count as 0, so a table has the same sum before and after Pad4.
uint32_t CheckSum(const std::string& table) {
    uint32_t sum = 0;
    for (size_t i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < table.size() ? uint8_t(table[i + k]) : 0);
        sum += word;
    }
    return sum;
}

struct Rect {
    int x0, y0, x1, y1; // font units, y upwards
};

// The ink of a glyph as rectangles: runs of a row, joined with the same run of the rows below.
std::vector<Rect> Rectangles(const Glyph& glyph) {
    struct Open {
        int begin, end, top, bottom;
    };
    // open holds the rectangles that reach the previous row, done those that can grow no further.
    // Columns and rows are half-open: end and bottom are one past the ink.
    std::vector<Open> done;
    std::vector<Open> open;
    for (int row = 0; row < kFontHeight; ++row) {
        std::vector<Open> next;
        const std::string& r = glyph.rows[size_t(row)];
        for (int x = 0; x < int(r.size());) {
            if (r[size_t(x)] != '#') {
                ++x;
                continue;
            }
            int begin = x;
            while (x < int(r.size()) && r[size_t(x)] == '#')
                ++x;
            // A run extends a rectangle only when both ends match. Rows "##..", "##.." and "###."
            // give one rectangle 2 wide and 2 high, then one 3 wide and 1 high, so rectangles
            // never overlap.
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](const Open& o) { return o.begin == begin && o.end == x; });
            if (same != open.end()) {
                Open o = *same;
                o.bottom = row + 1;
                // Once continued ones are taken out, open keeps just those this row did not
                // extend; they move to done after the row.
                open.erase(same);
                next.push_back(o);
            } else {
                next.push_back({begin, x, row, row + 1});
            }
        }
        done.insert(done.end(), open.begin(), open.end());
        open = next;
    }
    // Rectangles that reach the last row have no later row to close them.
    done.insert(done.end(), open.begin(), open.end());
    std::vector<Rect> rects;
    // Rows count downwards and font units upwards, so the bottom edge becomes y0. A bottom equal
    // to kFontAscent lands on the baseline, y = 0.
    for (const Open& o : done)
        rects.push_back({o.begin * kUnitsPerPixel, (kFontAscent - o.bottom) * kUnitsPerPixel,
                         o.end * kUnitsPerPixel, (kFontAscent - o.top) * kUnitsPerPixel});
    return rects;
}

struct GlyphData {
    std::string outline; // the glyf entry, empty for a blank glyph
    int advance = 0;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int points = 0, contours = 0;
};

GlyphData Outline(const Glyph& glyph) {
    GlyphData g;
    g.advance = glyph.advance * kUnitsPerPixel;
    std::vector<Rect> rects = Rectangles(glyph);
    // A blank glyph keeps its advance; its outline stays empty and its bounds and counts stay 0.
    if (rects.empty())
        return g;
    // Start values beyond any coordinate, so the first rectangle sets all four bounds.
    g.xMin = g.yMin = 1 << 30;
    g.xMax = g.yMax = -(1 << 30);
    for (const Rect& r : rects) {
        g.xMin = std::min(g.xMin, r.x0);
        g.yMin = std::min(g.yMin, r.y0);
        g.xMax = std::max(g.xMax, r.x1);
        g.yMax = std::max(g.yMax, r.y1);
    }
    g.contours = int(rects.size());
    g.points = 4 * g.contours;
    Bytes b;
    b.S16(g.contours);
    b.S16(g.xMin);
    b.S16(g.yMin);
    b.S16(g.xMax);
    b.S16(g.yMax);
    // Each contour is named by the index of its last point: 3, 7, 11 and so on.
    for (int c = 0; c < g.contours; ++c)
        b.U16(uint32_t(4 * c + 3));
    b.U16(0); // no instructions
    for (int p = 0; p < g.points; ++p)
        b.U8(0x01); // on the curve, coordinates as 16-bit deltas
    // Clockwise from the bottom left: up, right, down.
    std::vector<std::pair<int, int>> points;
    for (const Rect& r : rects) {
        points.push_back({r.x0, r.y0});
        points.push_back({r.x0, r.y1});
        points.push_back({r.x1, r.y1});
        points.push_back({r.x1, r.y0});
    }
    // All x deltas come before all y deltas, and last carries over from one contour to the next. A
    // single rectangle from (0, 0) to (64, 64) gives x 0, 0, 64, 0 and y 0, 64, 0, -64.
    int last = 0;
    for (auto& p : points) {
        b.S16(p.first - last);
        last = p.first;
    }
    last = 0;
    for (auto& p : points) {
        b.S16(p.second - last);
        last = p.second;
    }
    // Keeps every glyph offset in loca a multiple of 4.
    b.Pad4();
    g.outline = b.data;
    return g;
}

std::string NameTable(const std::string& family, const std::string& style) {
    std::vector<std::pair<int, std::string>> names = {
        {1, family},
        {2, style},
        {3, family + " " + style},
        {4, family + " " + style},
        {6,
         [&] {
             // A PostScript name may not contain spaces.
             std::string ps = family + "-" + style;
             ps.erase(std::remove(ps.begin(), ps.end(), ' '), ps.end());
             return ps;
         }()},
    };
    Bytes strings;
    Bytes records;
    for (auto& [id, text] : names) {
        std::string utf16;
        for (char c : text) {
            // The high byte of each UTF-16 unit is written as 0, so family and style have to be
            // ASCII.
            utf16.push_back(0);
            utf16.push_back(c);
        }
        records.U16(3);     // Windows
        records.U16(1);     // Unicode BMP
        records.U16(0x409); // English (United States)
        records.U16(uint32_t(id));
        records.U16(uint32_t(utf16.size()));
        // The offset counts from the start of the string storage and must be taken before the text
        // is appended.
        records.U16(uint32_t(strings.Size()));
        strings.Append(utf16);
    }
    Bytes t;
    t.U16(0);
    t.U16(uint32_t(names.size()));
    // The strings follow a 6-byte header and 12 bytes per record: 6 + 5 * 12 = 66.
    t.U16(uint32_t(6 + records.Size()));
    t.Append(records.data);
    t.Append(strings.data);
    return t.data;
}

} // namespace

BitmapFont ParseFont(std::string_view text, const std::string& name) {
    BitmapFont font;
    Glyph* current = nullptr;
    char32_t currentChar = 0;
    // Kept so that a glyph with too few rows is reported at its own header, not at the line where
    // the shortage is noticed.
    int headerLine = 0;
    // A glyph ends only where the next header or the end of the text comes, so this runs in both
    // places. Before the first glyph it does nothing.
    auto finish = [&] {
        if (current && int(current->rows.size()) != kFontHeight)
            throw ArtError(Where(name, headerLine) + "glyph has " +
                           std::to_string(current->rows.size()) + " rows, expected " +
                           std::to_string(kFontHeight));
    };
    for (const TextLine& line : SplitLines(text)) {
        std::string_view t = line.text;
        // Only the first character marks a comment, so "glyph ;" still names the semicolon.
        if (t.empty() || t.front() == ';')
            continue;
        if (t.substr(0, 6) == "glyph ") {
            finish();
            std::string_view what = t.substr(6);
            if (what == "space")
                currentChar = U' ';
            else if (what.size() == 1 && uint8_t(what[0]) > 0x20 && uint8_t(what[0]) < 0x7F)
                currentChar = char32_t(uint8_t(what[0]));
            else
                throw ArtError(Where(name, line.number) + "bad glyph name \"" + std::string(what) +
                               "\": one printable ASCII character or \"space\"");
            // Must come before the [] below, which creates the entry and would hide a duplicate.
            if (font.glyphs.count(currentChar))
                throw ArtError(Where(name, line.number) + "glyph \"" + std::string(what) +
                               "\" drawn twice");
            current = &font.glyphs[currentChar];
            headerLine = line.number;
            continue;
        }
        if (!current)
            throw ArtError(Where(name, line.number) + "a row before the first \"glyph\" line");
        // Surplus rows are caught at the offending line; missing rows can only be seen by finish.
        if (int(current->rows.size()) == kFontHeight)
            throw ArtError(Where(name, line.number) + "glyph has more than " +
                           std::to_string(kFontHeight) + " rows");
        for (size_t column = 0; column < t.size(); ++column)
            if (t[column] != '#' && t[column] != '.')
                throw ArtError(name + ":" + std::to_string(line.number) + ":" +
                               std::to_string(column + 1) + ": '" + std::string(1, t[column]) +
                               "' is neither ink '#' nor paper '.'");
        // The first row fixes the width, and that width, blank columns included, is the advance.
        // Spacing between characters is therefore drawn as '.' columns.
        if (current->rows.empty())
            current->advance = int(t.size());
        else if (int(t.size()) != current->advance)
            throw ArtError(Where(name, line.number) + "row is " + std::to_string(t.size()) +
                           " wide, the glyph's first row " + std::to_string(current->advance));
        current->rows.emplace_back(t);
    }
    finish();
    if (font.glyphs.empty())
        throw ArtError(name + ": no glyphs");
    return font;
}

std::string EncodeTrueType(const BitmapFont& font, const std::string& family,
                           const std::string& style) {
    // Glyph 0 is the missing-character box; then the characters in order.
    Glyph notdef;
    notdef.advance = 8;
    for (int row = 0; row < kFontHeight; ++row)
        notdef.rows.push_back(row < 3 || row > 12       ? "........"
                              : (row == 3 || row == 12) ? "######.."
                                                        : "#....#..");
    std::vector<GlyphData> glyphs{Outline(notdef)};
    std::vector<char32_t> characters;
    // Relies on glyphs being visited in ascending character order: the first and last character in
    // OS/2 and the runs in cmap are taken from this list.
    for (const auto& [c, g] : font.glyphs) {
        characters.push_back(c);
        glyphs.push_back(Outline(g));
    }
    const int count = int(glyphs.size());

    Bytes glyf, loca;
    for (const GlyphData& g : glyphs) {
        // Each entry is where a glyph begins, and the extra one after the loop ends the last
        // glyph. A blank glyph shares its offset with the next entry, which gives it length 0.
        loca.U32(uint32_t(glyf.Size()));
        glyf.Append(g.outline);
    }
    loca.U32(uint32_t(glyf.Size()));

    int advanceMax = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0, maxPoints = 0, maxContours = 0;
    long advanceSum = 0;
    Bytes hmtx;
    for (const GlyphData& g : glyphs) {
        hmtx.U16(uint32_t(g.advance));
        // The left side bearing equals xMin, as the flags in head promise.
        hmtx.S16(g.xMin);
        advanceMax = std::max(advanceMax, g.advance);
        advanceSum += g.advance;
        xMin = std::min(xMin, g.xMin);
        yMin = std::min(yMin, g.yMin);
        xMax = std::max(xMax, g.xMax);
        yMax = std::max(yMax, g.yMax);
        maxPoints = std::max(maxPoints, g.points);
        maxContours = std::max(maxContours, g.contours);
    }
    const int ascent = kFontAscent * kUnitsPerPixel;
    // Kept positive here: hhea and the signed OS/2 field take it negated, the later OS/2 field as
    // it is.
    const int descent = (kFontHeight - kFontAscent) * kUnitsPerPixel;

    Bytes head;
    head.U32(0x00010000);
    head.U32(0x00010000);
    head.U32(0); // checkSumAdjustment, set at the end
    head.U32(0x5F0F3CF5);
    head.U16(0x000B); // baseline at 0, left side bearing at 0, integer scaling
    head.U16(kUnitsPerEm);
    for (int i = 0; i < 4; ++i)
        head.U32(0); // created and modified: not recorded, so the build is reproducible
    head.S16(xMin);
    head.S16(yMin);
    head.S16(xMax);
    head.S16(yMax);
    // The style bit in head has to agree with the weight and the selection bits in OS/2, so both
    // test for "Bold".
    head.U16(style.find("Bold") != std::string::npos ? 1 : 0);
    head.U16(kFontHeight); // smallest readable size: its own
    head.S16(2);
    head.S16(1); // long loca offsets
    head.S16(0);

    Bytes hhea;
    hhea.U32(0x00010000);
    hhea.S16(ascent);
    hhea.S16(-descent);
    hhea.S16(0);
    hhea.U16(uint32_t(advanceMax));
    hhea.S16(0);
    hhea.S16(0);
    hhea.S16(xMax);
    // A rise of 1 and a run of 0 describe an upright caret.
    hhea.S16(1);
    hhea.S16(0);
    hhea.S16(0);
    for (int i = 0; i < 4; ++i)
        hhea.S16(0);
    hhea.S16(0);
    // Equal to the glyph count, because hmtx stores a full advance and bearing pair for every
    // glyph.
    hhea.U16(uint32_t(count));

    Bytes maxp;
    maxp.U32(0x00010000);
    maxp.U16(uint32_t(count));
    maxp.U16(uint32_t(maxPoints));
    maxp.U16(uint32_t(maxContours));
    maxp.U16(0);
    maxp.U16(0);
    maxp.U16(2);
    for (int i = 0; i < 8; ++i)
        maxp.U16(0);

    bool bold = style.find("Bold") != std::string::npos;
    Bytes os2;
    os2.U16(1);
    // count includes the missing-character box, as does the sum. It is at least 1, so the division
    // cannot fail.
    os2.S16(int(advanceSum / count));
    os2.U16(bold ? 700 : 400);
    os2.U16(5);
    os2.U16(0); // installable
    for (int v : {512, 512, 0, 64, 512, 512, 0, 448, 64, 320})
        os2.S16(v);
    os2.S16(0);
    for (int i = 0; i < 10; ++i)
        os2.U8(0);
    os2.U32(1); // Basic Latin
    os2.U32(0);
    os2.U32(0);
    os2.U32(0);
    os2.Tag("HALV");
    os2.U16(bold ? 0x20 : 0x40);
    // Needs at least one character. ParseFont refuses a font without glyphs; a font built in
    // another way must meet this too.
    os2.U16(characters.front());
    os2.U16(characters.back());
    os2.S16(ascent);
    os2.S16(-descent);
    os2.S16(0);
    os2.U16(uint32_t(ascent));
    os2.U16(uint32_t(descent));
    os2.U32(1); // Latin 1
    os2.U32(0);

    // cmap: one segment per run of consecutive characters, then the closing segment.
    struct Segment {
        uint32_t first, last;
        int glyph;
    };
    std::vector<Segment> segments;
    // Space, 'A' and 'B' give the segments 0x20-0x20 from glyph 1 and 0x41-0x42 from glyph 2. With
    // the closing one, n is 3.
    for (size_t i = 0; i < characters.size(); ++i) {
        if (!segments.empty() && segments.back().last + 1 == characters[i])
            segments.back().last = characters[i];
        else
            segments.push_back({characters[i], characters[i], int(i) + 1});
    }
    segments.push_back({0xFFFF, 0xFFFF, 0});
    int n = int(segments.size());
    // Ends as the largest power of two not above 2 * n, for a reader's binary search. For n = 3:
    // range 4, selector 1 and a remainder of 2.
    int searchRange = 2;
    int entrySelector = 0;
    while (searchRange * 2 <= 2 * n) {
        searchRange *= 2;
        ++entrySelector;
    }
    Bytes sub;
    sub.U16(4);
    // 16 fixed bytes, padding included, and four 16-bit arrays of n entries: 40 bytes for n = 3.
    sub.U16(uint32_t(16 + 8 * n));
    sub.U16(0);
    sub.U16(uint32_t(2 * n));
    sub.U16(uint32_t(searchRange));
    sub.U16(uint32_t(entrySelector));
    sub.U16(uint32_t(2 * n - searchRange));
    for (const Segment& s : segments)
        sub.U16(s.last);
    sub.U16(0);
    for (const Segment& s : segments)
        sub.U16(s.first);
    // A reader adds this delta to the character modulo 65536. 'A' with glyph 2 stores 2 - 65 =
    // -63, that is 0xFFC1, and 0x41 + 0xFFC1 wraps to 2. The closing segment's 1 takes 0xFFFF to
    // glyph 0.
    for (const Segment& s : segments)
        sub.U16(s.first == 0xFFFF ? 1 : uint32_t(uint16_t(s.glyph - int(s.first))));
    // A range offset of 0 tells the reader to use the delta alone.
    for (int i = 0; i < n; ++i)
        sub.U16(0);
    Bytes cmap;
    cmap.U16(0);
    cmap.U16(1);
    cmap.U16(3);
    cmap.U16(1);
    // The subtable follows a 4-byte header and one 8-byte record.
    cmap.U32(12);
    cmap.Append(sub.data);

    Bytes post;
    // This version carries no glyph names.
    post.U32(0x00030000);
    post.U32(0);
    post.S16(-2 * kUnitsPerPixel);
    post.S16(kUnitsPerPixel);
    post.U32(0);
    for (int i = 0; i < 4; ++i)
        post.U32(0);

    // The directory must be sorted by tag in byte order, which puts the capitals of "OS/2" first.
    // A new table has to go in its sorted place.
    std::vector<std::pair<const char*, std::string>> tables = {
        {"OS/2", os2.data},  {"cmap", cmap.data}, {"glyf", glyf.data},
        {"head", head.data}, {"hhea", hhea.data}, {"hmtx", hmtx.data},
        {"loca", loca.data}, {"maxp", maxp.data}, {"name", NameTable(family, style)},
        {"post", post.data},
    };
    const int tableCount = int(tables.size());
    // For 10 tables the range ends at 8 and the selector at 3, so the header gets 128, 3 and 160 -
    // 128 = 32.
    int range = 1, selector = 0;
    while (range * 2 <= tableCount) {
        range *= 2;
        ++selector;
    }
    Bytes file;
    file.U32(0x00010000);
    file.U16(uint32_t(tableCount));
    file.U16(uint32_t(range * 16));
    file.U16(uint32_t(selector));
    file.U16(uint32_t(tableCount * 16 - range * 16));
    // Table data begins after the header and directory: 12 + 16 * 10 = 172.
    size_t offset = 12 + 16 * size_t(tableCount);
    size_t headOffset = 0;
    Bytes body;
    // Directory records go to file while the contents gather in body. Padding after each table
    // keeps offsets on multiples of 4; the recorded length leaves it out.
    for (auto& [tag, data] : tables) {
        file.Tag(tag);
        file.U32(CheckSum(data));
        file.U32(uint32_t(offset + body.Size()));
        file.U32(uint32_t(data.size()));
        if (std::string(tag) == "head")
            headOffset = offset + body.Size();
        body.Append(data);
        body.Pad4();
    }
    file.Append(body.data);
    // Computed over the whole file while the field in head is still 0. Writing the result there,
    // big-endian at byte 8 of the table, makes the file's sum 0xB1B0AFBA. Any later change to the
    // bytes would break that.
    uint32_t adjustment = 0xB1B0AFBA - CheckSum(file.data);
    for (int i = 0; i < 4; ++i)
        file.data[headOffset + 8 + size_t(i)] = char((adjustment >> (24 - 8 * i)) & 0xFF);
    return file.data;
}

} // namespace halvart
