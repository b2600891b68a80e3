// Text from shared files, escaped and bounded for showing.
#include "platform/win/kernel/shown_text.h"

#include <cstdio>

namespace win {
namespace {

// The length of the UTF-8 sequence that starts at text[at], or 0 when none does; C1 controls
// (U+0080 to U+009F) count as none.
size_t SequenceAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    if (lead == 0xC2 && byte(at + 1) < 0xA0)
        return 0; // a C1 control
    if ((lead == 0xE0 && byte(at + 1) < 0xA0) || (lead == 0xF0 && byte(at + 1) < 0x90) ||
        (lead == 0xF4 && byte(at + 1) > 0x8F) || (lead == 0xED && byte(at + 1) > 0x9F))
        return 0; // overlong, above U+10FFFF, or a surrogate
    return length;
}

} // namespace

std::string ShownText(std::string_view text, size_t limit) {
    const std::string_view shown = text.substr(0, limit);
    std::string out;
    out.reserve(shown.size() + 16);
    for (size_t at = 0; at < shown.size();) {
        const unsigned char c = static_cast<unsigned char>(shown[at]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++at;
            continue;
        }
        if (const size_t length = c >= 0x80 ? SequenceAt(shown, at) : 0; length > 0) {
            out.append(shown.substr(at, length));
            at += length;
            continue;
        }
        if (c == '\t' || c == '\n' || c == '\r') {
            out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
        ++at;
    }
    if (text.size() > limit)
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

} // namespace win
