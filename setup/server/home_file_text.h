// The home file's text: what the first bytes of SYS:\PUBLIC\KEELVANE.HOM say the home directory
// is. Text work only, no file access.
#pragma once

#include <string>
#include <string_view>

// The text up to the first NUL or line break, without the blanks an editor leaves at its end,
// prefixed with the server and a '/' when it holds no '/' (SYS:\BACKUP on SALES gives
// SALES/SYS:\BACKUP).
std::string HomeDirectoryFromText(const std::string& serverName, std::string_view bytes);
