// The words of the command line.
#include "setup/shell/command_line.h"

#include <vector>

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line + ' ') {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// "/R", "-R", "/r" or "-r", as the toolkit takes "/S".
bool Is(const std::string& word, char option) {
    return word.size() == 2 && (word[0] == '/' || word[0] == '-') &&
           (word[1] == option || word[1] == option + 32);
}

bool IsNumber(const std::string& word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

RunMode ParseCommandLine(const std::string& commandLine) {
    RunMode mode;
    const std::vector<std::string> words = Words(commandLine);
    bool run = false;
    bool record = false;
    bool restore = false;
    for (size_t i = 0; i < words.size(); ++i) {
        if (Is(words[i], 'P')) {
            mode.preview = true;
        } else if (Is(words[i], 'R') || Is(words[i], 'W') || Is(words[i], 'U')) {
            if (run || record || restore) {
                mode.error = "give one of /R FILE, /W FILE and /U SERVER, once";
                return mode;
            }
            (Is(words[i], 'R') ? run : Is(words[i], 'W') ? record : restore) = true;
            if (i + 1 == words.size() || words[i + 1].front() == '/' ||
                words[i + 1].front() == '-') {
                mode.error = words[i] + (Is(words[i], 'U') ? " needs the name of a server"
                                                           : " needs the name of a response file");
                return mode;
            }
            mode.file = words[++i];
            if (restore && i + 1 < words.size() && IsNumber(words[i + 1])) {
                if (words[i + 1].size() > 5) {
                    mode.error = "/U SERVER N: no generation has the number " + words[i + 1];
                    return mode;
                }
                mode.generation = std::stoi(words[++i]);
            }
        } else if (Is(words[i], 'F')) {
            mode.force = true;
        } else if (Is(words[i], 'S')) {
            ++i; // the frame's source folder
        }
    }
    if (mode.preview && !run && !restore) {
        mode.error = "/P previews a response file or a restore: use it with /R FILE or /U SERVER";
        return mode;
    }
    if (mode.force && !restore) {
        mode.error = "/F lets a restore replace files changed since the last run: use it with "
                     "/U SERVER";
        return mode;
    }
    mode.kind = run       ? RunMode::Kind::Unattended
                : record  ? RunMode::Kind::Record
                : restore ? RunMode::Kind::Restore
                          : mode.kind;
    return mode;
}
