// Private profile text: the line grammar, the lookup and the edit.
#include "platform/win/kernel/profile_text.h"

#include "platform/win/kernel/blanks.h"

#include <vector>

namespace win {
namespace {

// Splits a profile text into lines, classifies each one, and builds lookup, edit and listing on
// that. SplitLines gives byte offsets and ParseLine reads one line; Find walks them to locate a
// section and key for both FindProfileValue and SetProfileValue, so reading and writing agree on
// which line counts. Edits copy the bytes around the changed line and return a new text. The
// parsed names and values are views into the caller's text, which must outlive them.
struct Line {
    size_t begin = 0;      // first byte
    size_t contentEnd = 0; // where the line break starts
    size_t end = 0;        // after the line break
};

// The lines follow one another without gaps from the byte order mark to the end. A final break
// starts no extra line, and "a\r\n\rb" gives "a", "" and "b". Only a last line without a break has
// end equal to contentEnd.
std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t position = ByteOrderMarkSize(text);
    while (position < text.size()) {
        Line line;
        line.begin = position;
        while (position < text.size() && text[position] != '\r' && text[position] != '\n')
            ++position;
        line.contentEnd = position;
        if (position < text.size() && text[position++] == '\r' && position < text.size() &&
            text[position] == '\n')
            ++position; // CR LF is one line break, CR or LF alone one each
        line.end = position;
        lines.push_back(line);
    }
    return lines;
}

// Upper case as the system's case-blind compare sees it in Windows-1252.
unsigned char Fold(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    // 0xF7 is the division sign; folding it would make it equal to the multiplication sign 0xD7. A
    // letter such as 0xE9 becomes 0xC9.
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
        return byte - 0x20;
    // These capitals do not lie 0x20 lower: 0x9A folds to 0x8A, and 0xFF less 0x20 would be 0xDF,
    // another letter.
    switch (byte) {
    case 0x9A: // s caron
    case 0x9C: // oe
    case 0x9E: // z caron
        return byte - 0x10;
    case 0xFF: // y diaeresis
        return 0x9F;
    default:
        return byte;
    }
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Also keeps the loop from reading past the end of b.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    }
    return true;
}

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;
    std::string_view value; // as in the file, quotes kept
};

Parsed ParseLine(std::string_view content) {
    Parsed out;
    std::string_view line = TrimBlanks(content);
    if (line.empty() || line.front() == ';')
        return out;
    // Tested before the '=', so "[a=b]" is a section named "a=b", and whatever follows the ']' is
    // ignored.
    if (line.front() == '[') {
        out.kind = Kind::Section;
        std::string_view name = line.substr(1);
        out.name = TrimBlanks(name.substr(0, name.find(']')));
        return out;
    }
    // The first '=' divides the line: "a=b=c" is key "a" with value "b=c". A line "=x" is a key
    // with an empty name.
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return out;
    out.kind = Kind::Key;
    out.name = TrimBlanks(line.substr(0, equals));
    out.value = TrimBlanks(line.substr(equals + 1));
    return out;
}

std::string_view StripQuotes(std::string_view value) {
    // The size test keeps a lone quote from serving as both opening and closing one. Only one pair
    // goes, and quotes that differ stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Where a section and a key of it are in the text.
struct Place {
    std::vector<Line> lines;
    std::optional<size_t> sectionLine;
    std::optional<size_t> lastKeyLine; // of that section
    std::optional<size_t> keyLine;
    // Meaningful only when keyLine is set; its value still has its quotes.
    Parsed key;
};

Place Find(std::string_view text, std::string_view section, std::string_view key) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    Place place;
    place.lines = SplitLines(text);
    // Starts false, so keys above the first header are passed over.
    bool inSection = false;
    for (size_t i = 0; i < place.lines.size(); ++i) {
        const Line& line = place.lines[i];
        Parsed parsed = ParseLine(text.substr(line.begin, line.contentEnd - line.begin));
        if (parsed.kind == Kind::Section) {
            if (place.sectionLine)
                break; // the first section of the name is the only one that counts
            inSection = EqualNoCase(parsed.name, section);
            if (inSection)
                place.sectionLine = i;
        } else if (parsed.kind == Kind::Key && inSection) {
            // The walk goes on after the key is found, but this line is needed only to place a new
            // key. Blank lines and comments do not move it.
            place.lastKeyLine = i;
            if (!place.keyLine && EqualNoCase(parsed.name, key)) {
                place.keyLine = i;
                place.key = parsed;
            }
        }
    }
    return place;
}

bool HasLineBreakOrNul(std::string_view text) {
    // The explicit length is needed: without it the set would end at its NUL and miss that byte.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

} // namespace

size_t ByteOrderMarkSize(std::string_view text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    return text.substr(0, mark.size()) == mark ? mark.size() : 0;
}

std::string FoldedProfileName(std::string_view name) {
    name = TrimBlanks(name);
    std::string folded(name.size(), '\0');
    for (size_t i = 0; i < name.size(); ++i)
        folded[i] = static_cast<char>(Fold(name[i]));
    return folded;
}

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key) {
    Place place = Find(text, section, key);
    if (!place.keyLine)
        return std::nullopt;
    // Copied, so the result does not depend on the caller's text.
    return std::string(StripQuotes(place.key.value));
}

std::string ProfileResult(const std::optional<std::string>& found, std::string_view defaultValue,
                          int bufferSize) {
    std::string_view text;
    // An empty value that was found is still a result and does not bring in the default.
    if (found) {
        text = *found;
    } else {
        text = defaultValue;
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
    }
    text = text.substr(0, text.find('\0'));
    // Must precede the subtraction below, where a size of 0 would wrap to a huge length and cut
    // nothing. A size of 1 gives "", and 4 cuts "hello" to "hel".
    if (bufferSize < 1)
        return {};
    return std::string(text.substr(0, static_cast<size_t>(bufferSize) - 1));
}

bool IsWritableProfileEntry(std::string_view section, std::string_view key,
                            std::string_view value) {
    if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value))
        return false;
    if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos)
        return false;
    // Trimmed as ParseLine will trim it, so " ;x" is refused too. An empty key passes, as "=value"
    // reads back as a key.
    std::string_view name = TrimBlanks(key);
    return name.empty() || (name.front() != '[' && name.front() != ';');
}

std::optional<std::string> SetProfileValue(std::string_view text, std::string_view section,
                                           std::string_view key, std::string_view value) {
    Place place = Find(text, section, key);
    std::string out;
    out.reserve(text.size() + section.size() + key.size() + value.size() + 8);
    if (place.keyLine) {
        // Compares with the quotes kept: where the file has A="x", setting x rewrites the line,
        // while setting "x" with its quotes changes nothing.
        if (place.key.value == value)
            return std::nullopt;
        // The whole line is replaced, so its indentation, the blanks around '=' and its old kind
        // of line break go.
        const Line& line = place.lines[*place.keyLine];
        out.append(text.substr(0, line.begin));
        out.append(place.key.name).append("=").append(value).append("\r\n");
        out.append(text.substr(line.end));
        return out;
    }
    if (place.sectionLine) {
        // Inserting after the last key leaves the blank lines and comments that follow it between
        // the new key and the next header.
        const Line& after = place.lines[place.lastKeyLine.value_or(*place.sectionLine)];
        out.append(text.substr(0, after.end));
        if (after.end == after.contentEnd)
            out.append("\r\n"); // the last line of the file had no line break
        out.append(TrimBlanks(key)).append("=").append(value).append("\r\n");
        out.append(text.substr(after.end));
        return out;
    }
    out.append(text);
    if (!out.empty() && out.back() != '\n' && out.back() != '\r')
        out.append("\r\n");
    out.append("[").append(TrimBlanks(section)).append("]\r\n");
    out.append(TrimBlanks(key)).append("=").append(value).append("\r\n");
    return out;
}

std::vector<ProfileLine> ListProfileLines(std::string_view text) {
    std::vector<ProfileLine> out;
    // Carried from header to header. Unlike Find, the listing goes on through repeated sections
    // and keys.
    std::string section;
    const std::vector<Line> lines = SplitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view content =
            text.substr(lines[i].begin, lines[i].contentEnd - lines[i].begin);
        const Parsed parsed = ParseLine(content);
        ProfileLine line;
        // Counts blank and comment lines as well, so the number matches the line's place in the
        // file.
        line.number = static_cast<int>(i + 1);
        if (parsed.kind == Kind::Section) {
            section = std::string(parsed.name);
            line.kind = ProfileLine::Kind::Section;
        } else if (parsed.kind == Kind::Key) {
            line.kind = ProfileLine::Kind::Key;
            line.value = std::string(StripQuotes(parsed.value));
        } else {
            // ParseLine gives Other for blanks, comments and lines without '='; only the last kind
            // is listed, with an empty name.
            const std::string_view trimmed = TrimBlanks(content);
            if (trimmed.empty() || trimmed.front() == ';')
                continue;
        }
        line.section = section;
        line.name = std::string(parsed.name);
        out.push_back(std::move(line));
    }
    return out;
}

} // namespace win
