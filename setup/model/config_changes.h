// What a Config run (or a restore) will do to the server, as its plan has it (config_plan.h):
// the configuration and the stop script as they are and as they will be, the modules copied and
// every file put in place, in the order the run puts them there. The preview window, the
// unattended preview and the report show it.
#pragma once

#include "setup/model/generation.h"

#include <optional>
#include <string>
#include <vector>

// A module the run copies to the home NLM directory.
struct ModuleChange {
    std::string name;      // as it lands on the server ("AUTOLDR5.NLM")
    bool replaces = false; // a file of that name is there and is replaced
    bool same = false;     // the file there has the very bytes of the copy
    // SHA-256 digests of the copy's source and of the file there ("" when there is none).
    std::string sourceDigest;
    std::string presentDigest;
};

// A file the run puts in place on the server, by its server name.
struct FileWrite {
    std::string name;
    bool replaces = false; // a file of that name is there and is replaced
};

// One of the two files the run edits: the configuration or the stop script.
struct PreviewFile {
    // Its server name ("ENG/SYS:\KEELVANE\NLM\mediasvc.cfg").
    std::string name;
    // False when the file could not be read or its folder not reached: the run is refused.
    bool known = false;
    std::string before;
    std::string after;

    bool Changes() const { return known && before != after; }
};

struct ConfigPreview {
    // A restore: the "after" texts are the kept files, and no module is copied.
    bool restore = false;
    // A restore: the generation it goes back before.
    std::optional<Generation> restoreBefore;

    PreviewFile config;
    PreviewFile script;
    // A restore: each file changed since the program last wrote it, that text against the one
    // there now; a file whose last written text is not kept is not among them.
    std::vector<PreviewFile> handEdits;
    // Whether the stop script gains the changer driver's unload line, has it already, or has
    // no tape server line to put it before (the line is then to be added by hand).
    bool scriptGainsUnload = false;
    bool scriptHasUnload = false;
    bool scriptLacksTapeServer = false;

    std::vector<ModuleChange> modules;

    // Every file the run puts in place, in the order it puts them there; empty when the run
    // writes nothing.
    std::vector<FileWrite> writes;
};

// Whether the run would write nothing: the server holds what it would write already.
bool ChangesNothing(const ConfigPreview& preview);

// The preview as the lines of text the window lists and an unattended run prints: the unified
// diff of each file, the stop script's line, the modules with the files they replace, and every
// file written. The fixed texts come from the resource library.
std::vector<std::string> PreviewLines(const ConfigPreview& preview);

// A restore's heading: the generation it goes back before (1083).
std::string RestoreHeading(const ConfigPreview& preview);
