// Conversions between the program's 8-bit Windows-1252 text and Unicode.
#pragma once

#include <string>
#include <string_view>

namespace win {

// Windows-1252 to UTF-16 and back. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which 1252 leaves
// undefined, map to the C1 controls of the same value, as Windows does; a character 1252 cannot
// hold becomes '?'.
std::u16string Utf16FromAnsi(std::string_view ansi);
std::string AnsiFromUtf16(std::u16string_view utf16);

// The same through UTF-8, the host's encoding of file names and of Qt's text.
std::string Utf8FromAnsi(std::string_view ansi);
std::string AnsiFromUtf8(std::string_view utf8);

} // namespace win
