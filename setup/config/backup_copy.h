// The byte copy behind every backup and restore of the server's files, through the platform's
// file object: the source is read before the destination is written, and the destination is
// replaced whole or not at all. After any failure it is as it was, and a destination that is a
// link to the source replaces the link, never the source.
#pragma once

#include <cstdint>
#include <string>

// Copies source to destination byte for byte, in blocks of 256 bytes. 0 when the whole source
// was copied, -1 after any file error.
int16_t CopyWholeFile(const std::string& source, const std::string& destination);
