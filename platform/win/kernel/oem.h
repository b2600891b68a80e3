// The OEM character set of the DOS run time (code page 437) and its conversions: to the
// program's ANSI text (Windows-1252), and to and from the host's UTF-8 file names.
#pragma once

#include <string>
#include <string_view>

namespace win {

// Converts OEM text to ANSI in place, byte for byte, as the system's OemToAnsi does. Bytes below
// 0x80 stay as they are. A character that 1252 lacks takes a look-alike: Greek letters their
// Latin counterpart (alpha 'a', Sigma 'S', ...), vertical box lines '|', horizontal ones '-',
// corners and junctions '+', the infinity sign '8', the comparison signs '<', '>', '=' and '~',
// the bullet operator the middle dot; shades, blocks and integral halves have none and become '?'.
void OemToAnsi(std::string& text);

// OEM text to UTF-8 and back. A character that code page 437 cannot hold, or a byte sequence
// that is not UTF-8, becomes '?'.
std::string Utf8FromOem(std::string_view oem);
std::string OemFromUtf8(std::string_view utf8);

} // namespace win
