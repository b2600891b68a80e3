// The automation script's lines and words.
#include "platform/win/automation/script_text.h"

#include "platform/win/kernel/text.h"

#include <cerrno>
#include <cstdlib>

namespace win::detail::automation {

// Cuts an automation script into numbered lines and converts their parts. Skipped lines are still
// counted, so a number matches the script as written. Each line is then plain text, to be split at
// its first space and read as a control id or as escaped text.
std::vector<ScriptLine> ParseScript(std::string_view script) {
    std::vector<ScriptLine> lines;
    int number = 0;
    while (!script.empty()) {
        size_t end = script.find('\n');
        std::string text(script.substr(0, end));
        // A last line without a newline takes all that is left and empties the view, which ends
        // the loop.
        script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
        ++number;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#')
            continue;
        size_t last = text.find_last_not_of(" \t");
        lines.push_back(ScriptLine{number, text.substr(first, last - first + 1)});
    }
    return lines;
}

std::pair<std::string, std::string> SplitWord(const std::string& text) {
    size_t space = text.find(' ');
    if (space == std::string::npos)
        return {text, {}};
    size_t rest = text.find_first_not_of(' ', space);
    return {text.substr(0, space), rest == std::string::npos ? std::string() : text.substr(rest)};
}

bool ParseControlId(const std::string& word, int* id) {
    // A NUL inside the word would end strtol's text early and pass the rest unseen.
    if (word.empty() || word.find('\0') != std::string::npos)
        return false;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(word.c_str(), &end, 10);
    // *end refuses trailing characters, as in "12x"; ERANGE refuses numbers too big for a long.
    if (*end != 0 || errno == ERANGE || value < -32768 || value > 65535)
        return false;
    *id = int(value);
    return true;
}

std::string UnescapeScript(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        // A backslash before another character, or at the very end, stays as it is. Consuming both
        // characters makes "\\n" a backslash and an n, not a line break.
        if (utf8[i] == '\\' && i + 1 < utf8.size()) {
            char c = utf8[i + 1];
            if (c == 'n' || c == 'b' || c == '\\') {
                out += c == 'n' ? '\n' : (c == 'b' ? '\b' : '\\');
                ++i;
                continue;
            }
        }
        out += utf8[i];
    }
    return AnsiFromUtf8(out);
}

} // namespace win::detail::automation
