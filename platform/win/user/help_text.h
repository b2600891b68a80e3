// The help file's text format, parsing only (standard library, fuzzed): topics start with a
// line "[context N]" (case and blanks as written, a CR before the line break ignored); the
// lines up to the next such line, without blank lines at either end, are the topic.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win {

// The topic of that context number, lines joined by '\n'; none when the text has no such topic.
// A context number too large for 32 bits reads as 0.
std::optional<std::string> FindHelpTopic(std::string_view text, unsigned context);

} // namespace win
