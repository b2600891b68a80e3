// The information file parser.
#include "platform/setupkit/inf_file.h"

#include "platform/win/kernel/blanks.h"
#include "platform/win/kernel/no_case.h"

#include <cctype>

namespace setupkit {
namespace {

// "1, NAME.EXT" (further fields after another comma are the toolkit's options and are ignored).
bool ParseFileLine(std::string_view line, InfFileLine& out) {
    size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return false;
    std::string_view disk = win::TrimBlanks(line.substr(0, comma));
    // At most four digits, so the number stays within 9999 and the sum below cannot overflow.
    // Leading zeros count as digits: "0012" passes and "00012" does not.
    if (disk.empty() || disk.size() > 4)
        return false;
    int number = 0;
    for (char c : disk) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    std::string_view rest = line.substr(comma + 1);
    size_t next = rest.find(',');
    std::string_view name = win::TrimBlanks(rest.substr(0, next));
    // The length check keeps a single '"' from counting as both the opening and the closing quote.
    // Blanks inside the quotes are kept.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    if (name.empty())
        return false;
    // Written only once the whole line has passed, so a refused line leaves out unchanged.
    out.disk = number;
    out.name = std::string(name);
    return true;
}

} // namespace

std::optional<InfFile> InfFile::Parse(std::string_view text, std::string& error) {
    InfFile file;
    // An index, not a pointer: the vector grows as sections are added.
    int current = -1;
    int lineNumber = 0;
    size_t position = 0;
    while (position < text.size()) {
        size_t end = text.find_first_of("\r\n", position);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(position, end - position);
        position = end;
        // Takes CR LF, a lone CR or a lone LF as one line end, so empty lines are counted and
        // error numbers match the text.
        if (position < text.size() && text[position] == '\r')
            ++position;
        if (position < text.size() && text[position] == '\n')
            ++position;
        ++lineNumber;

        if (raw.find('\0') != std::string_view::npos) {
            error = "line " + std::to_string(lineNumber) + ": NUL byte";
            return std::nullopt;
        }
        std::string_view line = win::TrimBlanks(raw);
        // A ';' begins a comment only as the first character after blanks; later in a line it
        // belongs to the text.
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            size_t close = line.find(']');
            if (close == std::string_view::npos) {
                error = "line " + std::to_string(lineNumber) + ": section header without ']'";
                return std::nullopt;
            }
            // Text after the ']' is ignored. A repeated name starts another section and is not
            // merged with the first.
            file.sections.push_back({std::string(win::TrimBlanks(line.substr(1, close - 1))), {}});
            current = static_cast<int>(file.sections.size()) - 1;
            continue;
        }
        InfFileLine fileLine;
        // A file line needs a section to go into, so text before the first header is an error.
        if (current < 0 || !ParseFileLine(line, fileLine)) {
            error = "line " + std::to_string(lineNumber) +
                    (current < 0 ? ": text outside a section" : ": not a file line (DISK, NAME)");
            return std::nullopt;
        }
        fileLine.lineNumber = lineNumber;
        file.sections[current].lines.push_back(std::move(fileLine));
    }
    return file;
}

// Returns the first section of that name. A section without lines gives an empty list, not null.
// The pointer leads into this object and must not outlive it.
const std::vector<InfFileLine>* InfFile::Section(std::string_view name) const {
    for (const NamedSection& section : sections) {
        if (win::EqualNoCase(section.name, name))
            return &section.lines;
    }
    return nullptr;
}

// Dots are refused only when they are the whole name: ".." fails, "A..B" passes. Any ':' fails, so
// "A:X" cannot bring in a drive.
bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        if (c == '\\' || c == '/' || c == ':' || c == '\0')
            return false;
    }
    return true;
}

} // namespace setupkit
