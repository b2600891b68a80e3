// The stop-script edit that adds the changer driver's unload line: the script read whole through
// the platform's file object and edited in memory; the run's commit puts it in place.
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

// The script at source (the stop script), read whole, and the script it is to become, written
// nowhere. When no line's command is "UNLOAD AUTOLDR5" (after leading blanks, in any letter
// case), the line "UNLOAD AUTOLDR5" and the script's own line break go in once, before the first
// line whose command is "UNLOAD MEDIASVC"; nothing else ever changes. A script that already
// unloads the changer driver, or has no tape server line to place it before, stays byte for
// byte; edit tells which. 0, or -1 after a file error.
int16_t PreviewChangerUnload(const std::string& source, std::string& before, std::string& after,
                             StopScriptEdit& edit);
