// The home directory named by the home file.
#include "setup/server/home_file_text.h"

// Cuts the bytes at the first NUL, CR or LF; the explicit length 3 keeps the leading NUL in the
// search set.
std::string HomeDirectoryFromText(const std::string& serverName, std::string_view bytes) {
    std::string text(bytes.substr(0, bytes.find_first_of(std::string_view("\0\r\n", 3))));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    if (text.find('/') == std::string::npos)
        text = serverName + "/" + text;
    return text;
}
