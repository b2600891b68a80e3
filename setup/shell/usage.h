// The program's usage text, printed by --help and /? and made into the manual page
// changer-setup(1).
#pragma once

#include <string>
#include <vector>

// True when the words ask for the usage text.
bool AsksForUsage(const std::vector<std::string>& words);

// The usage text: the synopsis (of the program started as command), what the program does, then
// its options, environment variables, exit statuses and files, each a term and its description
// wrapped to 79 columns.
std::string UsageText(const std::string& command = "setup");
