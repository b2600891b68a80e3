// Filling in a message's inserts.
#include "setup/model/message_inserts.h"

// Fills the inserts in from left to right, dropping each finished stretch from the view, so a "%s"
// inside an insert is copied and never filled itself.
std::string InsertIntoText(std::string_view text, const std::vector<std::string>& inserts) {
    std::string filled;
    size_t next = 0;
    for (size_t at = text.find("%s"); at != std::string_view::npos && next < inserts.size();
         at = text.find("%s")) {
        filled.append(text.substr(0, at));
        filled += inserts[next++];
        text.remove_prefix(at + 2);
    }
    filled.append(text);
    return filled;
}
