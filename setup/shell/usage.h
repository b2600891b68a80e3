// The program's usage text, printed by --help and /? and made into the manual page
// changer-setup(1).
#pragma once

#include <string>
#include <vector>

// The usage text: the synopsis (of the program started as command), what the program does, then
// its options, environment variables, exit statuses, files, examples and related pages, each a term
// and its description wrapped to 79 columns.
std::string UsageText(const std::string& command = "setup");

// What --version prints: the command's name, the version and the copyright.
std::string VersionText(const std::string& command = "setup");
