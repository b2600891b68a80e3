// The two file operations on the server that the Config run uses: the byte copy behind every
// backup and restore, and the stop-script edit that adds the changer driver's unload line.
//
// Both go through the platform's file object. The source is opened before the destination is
// created, so a missing source leaves the destination untouched. The destination is written in
// blocks: a failure later leaves what was written so far, and the caller restores the file from
// its backup.
#pragma once

#include <cstdint>
#include <string>

// Copies source to destination byte for byte, in blocks of 256 bytes. 0 when the whole source
// was copied, -1 after any file error.
int16_t CopyWholeFile(const std::string& source, const std::string& destination);

// Writes destination (the stop script) anew from source (its backup), in upper case, with
// "UNLOAD AUTOLDR5" and CR LF put in front of the first "UNLOAD MEDIASVC" of each 255-byte block
// that holds one and holds no "UNLOAD AUTOLDR5". A block sees only its own bytes: a match split
// across two blocks is not found. 0 when the whole source was processed, whether or not a line
// was added; -1 after any file error.
int16_t InsertChangerUnload(const std::string& source, const std::string& destination);

// How many unload lines InsertChangerUnload would put into a script made from source, without
// writing anything; -1 after a file error.
int16_t CountChangerUnloads(const std::string& source);
