// The words of the command line, and the paths of the files it names.
#include "setup/shell/command_line.h"

#include "platform/win/kernel/drives.h"

#include <cctype>

namespace {

// "/R", "-R", "/r" or "-r", as the toolkit takes "/S".
bool Is(const std::string& word, char option) {
    return word.size() == 2 && (word[0] == '/' || word[0] == '-') &&
           std::toupper(static_cast<unsigned char>(word[1])) == option;
}

// A word of an option's form: "/X", "-X" or "--word".
bool IsOptionForm(const std::string& word) {
    return (word.size() == 2 && (word[0] == '/' || word[0] == '-')) ||
           (word.size() > 2 && word.compare(0, 2, "--") == 0);
}

// "A:..." or "SERVER/VOLUME:...": the forms of the workstation's own paths.
bool IsWorkstationPath(const std::string& name) {
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return true;
    const size_t colon = name.find(':');
    const size_t slash = name.find('/');
    return colon != std::string::npos && slash != std::string::npos && slash > 0 && slash < colon;
}

bool IsNumber(const std::string& word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

RunMode ParseCommandLine(const std::vector<std::string>& words) {
    RunMode mode;
    bool run = false;
    bool record = false;
    bool restore = false;
    bool source = false;
    bool show = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // The read-only view and the server a response file's run is for.
        if (word == "--show") {
            show = true;
            while (i + 1 < words.size() && !IsOptionForm(words[i + 1]) && !words[i + 1].empty())
                mode.servers.push_back(words[++i]);
            if (mode.servers.empty()) {
                mode.error = "--show needs the name of a server, or *";
                return mode;
            }
            continue;
        }
        if (word == "--server") {
            if (i + 1 == words.size() || IsOptionForm(words[i + 1]) || words[i + 1].empty()) {
                mode.error = "--server needs the name of a server";
                return mode;
            }
            mode.server = words[++i];
            continue;
        }
        const bool named = Is(word, 'R') || Is(word, 'W') || Is(word, 'U') || Is(word, 'S');
        if (Is(word, 'P')) {
            mode.preview = true;
        } else if (word == "--json") {
            mode.json = true;
        } else if (named) {
            bool& given = Is(word, 'R')   ? run
                          : Is(word, 'W') ? record
                          : Is(word, 'U') ? restore
                                          : source;
            if (Is(word, 'S') ? source : run || record || restore) {
                mode.error = Is(word, 'S') ? "give /S FOLDER once"
                                           : "give one of /R FILE, /W FILE and /U SERVER, once";
                return mode;
            }
            given = true;
            if (i + 1 == words.size() || IsOptionForm(words[i + 1]) || words[i + 1].empty()) {
                mode.error = word + (Is(word, 'U')   ? " needs the name of a server"
                                     : Is(word, 'S') ? " needs the name of a folder"
                                                     : " needs the name of a response file");
                return mode;
            }
            ++i;
            if (!Is(word, 'S'))
                mode.file = words[i];
            if (Is(word, 'U') && i + 1 < words.size() && IsNumber(words[i + 1])) {
                if (words[i + 1].size() > 5) {
                    mode.error = "/U SERVER N: no generation has the number " + words[i + 1];
                    return mode;
                }
                mode.generation = std::stoi(words[++i]);
            }
        } else if (Is(word, 'F')) {
            mode.force = true;
        } else if (IsOptionForm(word)) {
            mode.error = "unknown option " + word + " (setup --help lists the options)";
            return mode;
        } else {
            mode.error = "unexpected " + word +
                         ": a name goes after the option it belongs to (setup --help lists them)";
            return mode;
        }
    }
    if (show && (run || record || restore || mode.preview || mode.force)) {
        mode.error = "--show only reads: use it alone, or with --json";
        return mode;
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
    if (!mode.server.empty() && !run) {
        mode.error = "--server names the server of a response file's run: use it with /R FILE";
        return mode;
    }
    if (mode.json && !run && !restore && !show) {
        mode.error = "--json reports on a run or a view: use it with /R FILE, /U SERVER or "
                     "--show SERVER";
        return mode;
    }
    mode.kind = show      ? RunMode::Kind::Show
                : run     ? RunMode::Kind::Unattended
                : record  ? RunMode::Kind::Record
                : restore ? RunMode::Kind::Restore
                          : mode.kind;
    return mode;
}

std::string ResponseFilePath(const std::string& given) {
    if (IsWorkstationPath(given))
        return given;
    return win::ProgramPathOfHostFile(given).value_or("");
}
