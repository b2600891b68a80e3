// The help file's text format, parsing only (standard library, fuzzed): topics start with a
// line "[context N]" (case and blanks as written, a CR before the line break ignored); the
// lines up to the next such line, without blank lines at either end, are the topic.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// The topic of that context number, lines joined by '\n'; none when the text has no such topic.
// A context number too large for 32 bits reads as 0.
std::optional<std::string> FindHelpTopic(std::string_view text, unsigned context);

// The context numbers of the text's topics in file order, each once (the first topic of a
// number is the one FindHelpTopic gives): the help window's Contents.
std::vector<unsigned> HelpContexts(std::string_view text);

} // namespace win
