// The help file's topics.
#include "platform/win/user/help_text.h"

#include <cstdint>
#include <vector>

namespace win {
namespace {

// Compares with the six characters directly, so the result depends on no locale and bytes above
// 127 are simply not blanks.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsBlankLine(std::string_view line) {
    for (char c : line) {
        if (!IsSpace(c))
            return false;
    }
    return true;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The number of a line "[context N]" (blanks after the ']' allowed), or none.
std::optional<unsigned> ContextHeader(std::string_view line) {
    constexpr std::string_view keyword = "[context";
    if (line.size() < keyword.size())
        return std::nullopt;
    // Only the line's side is lowered, so the keyword itself must stay in lower case. "[Context
    // 5]" matches.
    for (size_t i = 0; i < keyword.size(); ++i) {
        if (Lower(line[i]) != keyword[i])
            return std::nullopt;
    }
    size_t at = keyword.size();
    size_t blanks = at;
    while (at < line.size() && IsSpace(line[at]))
        ++at;
    // At least one blank must part the keyword from the number: "[context5]" is ordinary text.
    if (at == blanks)
        return std::nullopt;
    uint64_t number = 0;
    size_t digits = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
        // Stops adding digits once the value passes 32 bits. The largest value reached is
        // 4294967295 * 10 + 9, which fits in 64 bits; further digits are still stepped over so
        // that the ']' is found.
        if (number <= UINT32_MAX)
            number = number * 10 + static_cast<unsigned>(line[at] - '0');
        ++at;
    }
    if (at == digits || at >= line.size() || line[at] != ']')
        return std::nullopt;
    if (!IsBlankLine(line.substr(at + 1)))
        return std::nullopt;
    return number > UINT32_MAX ? 0u : static_cast<unsigned>(number);
}

} // namespace

std::vector<unsigned> HelpContexts(std::string_view text) {
    std::vector<unsigned> contexts;
    while (true) {
        size_t end = text.find('\n');
        // On the last line end is npos and substr takes all that remains, so a text without a
        // final line break loses nothing.
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (std::optional<unsigned> number = ContextHeader(line)) {
            bool seen = false;
            for (unsigned c : contexts)
                seen = seen || c == *number;
            if (!seen)
                contexts.push_back(*number);
        }
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return contexts;
}

std::optional<std::string> FindHelpTopic(std::string_view text, unsigned context) {
    // The optional tells "no such topic" from a topic without lines, which gives an empty string.
    // The lines are views into text, copied only when joined.
    std::optional<std::vector<std::string_view>> topic;
    while (true) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (std::optional<unsigned> number = ContextHeader(line)) {
            // Any header ends the topic being collected, even one with the same number, so the
            // first topic of a number wins.
            if (topic)
                break;
            if (*number == context)
                topic.emplace();
        } else if (topic) {
            topic->push_back(line);
        }
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    if (!topic)
        return std::nullopt;
    size_t first = 0, last = topic->size();
    // Trims the range first to last from both ends; a topic of blank lines only shrinks to nothing
    // and joins to an empty string.
    while (last > first && IsBlankLine((*topic)[last - 1]))
        --last;
    while (first < last && IsBlankLine((*topic)[first]))
        ++first;
    std::string joined;
    for (size_t i = first; i < last; ++i) {
        if (i > first)
            joined += '\n';
        joined += (*topic)[i];
    }
    return joined;
}

} // namespace win
