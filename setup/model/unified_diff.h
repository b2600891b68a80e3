// A unified diff of two texts, by lines, as diff -u prints it: the two header lines, then hunks
// with three lines of context.
#pragma once

#include <string>
#include <vector>

// The lines of the diff (without line breaks); empty when the texts are equal. A line's own
// break (CR LF, LF or CR) is not shown, but a change of break alone is a change. A last line
// without a break is marked "\ No newline at end of file".
std::vector<std::string> UnifiedDiff(const std::string& before, const std::string& after,
                                     const std::string& beforeName, const std::string& afterName);
