// What an intent record may name: the program's own files of one server, each by its folder and
// name. A record is read from the home directory, which others may write; the recovery replaces
// and removes what it names, so a record naming anything else is refused whole.
#pragma once

#include "setup/install/intent_record_text.h"

#include <string>
#include <vector>

struct OwnFiles {
    // Server paths ("SALES/SYS:\KEELVANE\NLM").
    std::string homeFolder;    // the home directory's NLM folder
    std::string systemFolder;  // SYS:\SYSTEM
    std::string historyFolder; // the generations
    // Names in homeFolder: the configuration, its backup, its first state, the modules.
    std::string config, configBackup, configFirst;
    std::vector<std::string> modules;
    // Names in systemFolder: the stop script, its backup, its first state.
    std::string script, scriptBackup, scriptFirst;
};

// True when every file of the record, its temporary and where its old bytes are kept are the
// program's own files, compared on the paths as the path resolver takes them ('\' and '/',
// ".", "..", any letter case): a backup names a backup or a generation's file, a file the
// server loads the configuration, the stop script or a module, its old bytes the matching
// backup, a generation's copy or a temporary beside it, and a temporary is of the batch's form
// (".~" and 16 hex digits) in the file's own folder.
bool NamesOnlyOwnFiles(const IntentRecord& record, const OwnFiles& own);
