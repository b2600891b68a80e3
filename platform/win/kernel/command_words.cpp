// The command line's words, quoted and unquoted.
#include "platform/win/kernel/command_words.h"

namespace win {

namespace {

bool NeedsQuotes(const std::string& argument) {
    // Without quotes an empty argument would leave only blanks, and SplitCommandLine would lose
    // it.
    return argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
}

} // namespace

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        // An empty first argument has already put two quotes in line, so the blank still comes
        // before the second argument.
        if (!line.empty())
            line += ' ';
        if (!NeedsQuotes(argument)) {
            line += argument;
            continue;
        }
        line += '"';
        for (char c : argument) {
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    }
    return line;
}

std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            // Set even when no character follows, so that a bare pair of quotes gives an empty
            // word.
            inWord = true;
            // Inside quotes only: a"b, joined as "a""b", comes back as a"b, the ++i stepping over
            // the pair's second quote.
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                word += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if ((c == ' ' || c == '\t') && !quoted) {
            // False on the later blanks of a run, which therefore add no empty words.
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

} // namespace win
