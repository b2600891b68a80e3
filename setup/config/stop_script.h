// The stop-script edit that adds the changer driver's unload line, through the platform's file
// object: the script is read whole before it is written, and replaced whole or not at all.
#pragma once

#include <cstdint>
#include <string>

// What the stop-script edit finds in a script.
enum class StopScriptEdit {
    AddsUnload,   // the unload line goes in before the tape server's
    HasUnload,    // the script unloads the changer driver already: copied byte for byte
    NoTapeServer, // no tape server line to place it before: copied byte for byte, and the
                  // administrator is to add the line by hand
};

// Writes destination (the stop script) anew from source (its backup). When no line's command is
// "UNLOAD AUTOLDR5" (after leading blanks, in any letter case), the line "UNLOAD AUTOLDR5" and
// the script's own line break go in once, before the first line whose command is
// "UNLOAD MEDIASVC"; nothing else ever changes. A script that already unloads the changer
// driver, or has no tape server line to place it before, is copied byte for byte; found (when
// given) tells which. 0 when the whole source was processed, whether or not a line was added;
// -1 after any file error.
int16_t InsertChangerUnload(const std::string& source, const std::string& destination,
                            StopScriptEdit* found = nullptr);

// The script at source and the script InsertChangerUnload would write from it, by the same
// edit, without writing anything. 0, or -1 after a file error.
int16_t PreviewChangerUnload(const std::string& source, std::string& before, std::string& after,
                             StopScriptEdit& edit);
