// The program's modes, chosen by its command line: the dialog (the default), "/R FILE" the
// unattended run of a response file, "/R FILE /P" its preview, "/W FILE" the dialog recording
// a response file, "/U SERVER [N] [/F] [/P]" the restore of a server's generation without a
// window (/P its preview); "-R" and lower case alike. "/S folder" belongs to the setup frame and is
// passed over here.
#pragma once

#include <string>

struct RunMode {
    enum class Kind { Dialog, Unattended, Record, Restore };
    Kind kind = Kind::Dialog;
    std::string file; // the response file; with Restore, the server
    bool preview = false;
    int generation = -1; // Restore: "/U SERVER N", the generation to go back before
    bool force = false;  // Restore: "/F", files changed since the last run may be replaced
    std::string error;   // not empty: the command line cannot be used, and why
};

RunMode ParseCommandLine(const std::string& commandLine);
