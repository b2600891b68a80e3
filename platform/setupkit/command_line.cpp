// The toolkit's command-line options.
#include "platform/setupkit/command_line.h"

#include <sstream>

namespace setupkit {

std::optional<std::string> SourceFolderOption(const std::string& commandLine) {
    std::istringstream words(commandLine);
    std::string word;
    while (words >> word) {
        if (word == "/S" || word == "/s" || word == "-S" || word == "-s") {
            std::string folder;
            if (words >> folder)
                return folder;
            return std::string();
        }
    }
    return std::nullopt;
}

} // namespace setupkit
