// Small text helpers of the configuration file code.
#pragma once

#include <string>
#include <string_view>

// "NLM1" to "NLM7": the keys of the lines of section NLM, and the names the writer gives to the
// changer drive sections.
std::string LineKey(int n);
