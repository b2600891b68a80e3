// UTF-8, the host's encoding, for the layer's 8-bit code pages.
#pragma once

#include <string>
#include <string_view>

namespace win::detail {

// Appends a code point below 0x10000 (all that the 8-bit code pages hold).
void AppendUtf8(std::string& out, char32_t code);

// Every character of utf8, each given to toByte, which answers with its byte in a code page;
// a byte that starts no well-formed sequence becomes '?'.
template <class ToByte> std::string FromUtf8(std::string_view utf8, ToByte toByte) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead < 0x80         ? 0
                          : (lead >> 5) == 6  ? 1
                          : (lead >> 4) == 14 ? 2
                          : (lead >> 3) == 30 ? 3
                                              : -1;
        if (extra < 0 || i + extra >= utf8.size()) {
            out += '?';
            ++i;
            continue;
        }
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        out += valid ? toByte(code) : '?';
        i += valid ? extra + 1 : 1;
    }
    return out;
}

} // namespace win::detail
