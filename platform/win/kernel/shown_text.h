// Text from files others may write (a lock holder's host name, a record's paths), made safe to
// show on a terminal or in a box: no control character reaches the screen as itself, and a text
// of any length comes out as one short line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace win {

inline constexpr size_t kShownTextLimit = 200;

// text with each control character (C0, DEL, and C1 as UTF-8 encodes it) and each byte that is
// not part of a UTF-8 sequence written as "\xNN" ("\t", "\n", "\r" for those three), cut after
// limit bytes of text with "... (N bytes)" saying how long it was.
std::string ShownText(std::string_view text, size_t limit = kShownTextLimit);

} // namespace win
