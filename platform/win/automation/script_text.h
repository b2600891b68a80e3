// The automation script's text, parsing only (standard library, fuzzed): lines with their
// numbers, blank lines and "#" comments left out; a line's first word and the rest; a control
// id; the escapes of a text ("\n", "\b", "\\"), the script being UTF-8 and the program ANSI.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win::detail::automation {

struct ScriptLine {
    int number = 0;   // 1-based
    std::string text; // blanks at either end removed
};

std::vector<ScriptLine> ParseScript(std::string_view script);
// "word rest of line" split once at the first space; the rest loses its leading spaces.
std::pair<std::string, std::string> SplitWord(const std::string& text);
// A control id: a decimal number from -32768 to 65535, nothing else.
bool ParseControlId(const std::string& word, int* id);
// The script's escapes undone and the text made ANSI.
std::string UnescapeScript(const std::string& utf8);

} // namespace win::detail::automation
