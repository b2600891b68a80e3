// The toolkit's command-line options.
#include "platform/setupkit/command_line.h"

#include "platform/win/kernel/command_words.h"

namespace setupkit {

// Splits the command line into words and returns the one after the first "/S" or "-S", even if
// that word itself looks like an option.
std::optional<std::string> SourceFolderOption(const std::string& commandLine) {
    const std::vector<std::string> words = win::SplitCommandLine(commandLine);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "/S" || word == "/s" || word == "-S" || word == "-s")
            return i + 1 < words.size() ? words[i + 1] : std::string();
    }
    return std::nullopt;
}

} // namespace setupkit
