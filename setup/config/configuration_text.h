// Small text helpers of the configuration file code.
#pragma once

#include <string>
#include <string_view>

// "NLM1" to "NLM7": the keys of the lines of section NLM, and the names the writer gives to the
// changer drive sections.
std::string LineKey(int n);

// Comparisons that ignore the case of ASCII letters, as the file's keywords are tested.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
