// What a Config run (or a restore) will do to the server, computed before it does it: the
// configuration and the stop script as they are and as they will be, and the modules copied.
// The preview window shows it; the run then writes exactly the "after" texts.
#pragma once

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

// A file the run writes on the server, by its server name.
struct FileWrite {
    std::string name;
    bool replaces = false; // a file of that name is there and is replaced
};

struct ConfigPreview {
    // A restore: the "after" texts are the backups, and no module is copied.
    bool restore = false;

    // The server names of the two files ("ENG/SYS:\KEELVANE\NLM\mediasvc.cfg").
    std::string configName;
    std::string scriptName;

    // False when the file could not be read or the folder not reached: the run stops at that
    // file before changing it, and the preview says so.
    bool configKnown = false;
    std::string configBefore;
    std::string configAfter;
    bool scriptKnown = false;
    std::string scriptBefore;
    std::string scriptAfter;
    // Whether the stop script gains the changer driver's unload line, has it already, or has
    // no tape server line to put it before (the line is then to be added by hand).
    bool scriptGainsUnload = false;
    bool scriptHasUnload = false;
    bool scriptLacksTapeServer = false;

    std::vector<ModuleChange> modules;

    // Every file the run writes, in the order it writes them: the first-state copies it makes
    // (only where there is none yet), the backups, the files themselves and the modules. Only
    // the parts that are known.
    std::vector<FileWrite> writes;
};

// Whether a Config run would leave every file as it is: both files known and the same after as
// before, and every module's copy the very bytes already on the server. A restore never counts.
bool ChangesNothing(const ConfigPreview& preview);

// The preview as the lines of text the window lists and an unattended run prints: the unified
// diff of each file, the stop script's line, the modules with the files they replace, and every
// file written. The fixed texts come from the resource library.
std::vector<std::string> PreviewLines(const ConfigPreview& preview);
