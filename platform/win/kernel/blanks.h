// Blanks around names and values in the platform's text files: profiles, the workstation file,
// the toolkit's information files.
#pragma once

#include <string_view>

namespace win {

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// text without its leading and trailing spaces and tabs.
inline std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace win
