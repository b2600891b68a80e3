// The program's command line as one text and back: the host gives a program its arguments one
// by one, the program reads one line. An argument that holds a blank, a tab or a double quote,
// or is empty, goes in double quotes with each of its double quotes doubled; everything else,
// backslashes included, is taken as it stands. Standard library only (fuzzed).
#pragma once

#include <string>
#include <vector>

namespace win {

// The arguments joined by single blanks, quoted where they need it.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// The words of a command line: blanks and tabs separate them; a double quote starts or ends a
// quoted part, in which blanks belong to the word and "" stands for one double quote. A quote
// left open runs to the end of the line.
std::vector<std::string> SplitCommandLine(const std::string& line);

} // namespace win
