// The program's modes, chosen by its command line as the option table (option_table.h) spells
// it: the dialog (the default), "/R FILE" the unattended run of a response file ("-" standard
// input), "/R FILE /P" its preview ("--json": a report for a machine on standard output), "/W
// FILE" the dialog recording a response file, "/U SERVER [N] [/F] [/P]" the restore of a server's
// generation without a window (/P its preview), "--show SERVER..." the servers' state, read only;
// "-R", lower case and the long forms alike. "/S FOLDER" belongs to the setup frame and is passed
// over here. Anything else (an unknown option, a word no option takes, an option outside its
// mode) makes the command line one that cannot be used.
#pragma once

#include <string>
#include <vector>

struct RunMode {
    enum class Kind { Dialog, Unattended, Record, Restore, Show };
    Kind kind = Kind::Dialog;
    std::string file; // the response file as given; with Restore, the server
    // Show: the servers to report on, read only ("*": every server that carries the backup
    // server).
    std::vector<std::string> servers;
    // Unattended: the server to configure, in place of the response file's Servers= line.
    std::string server;
    bool preview = false;
    bool json = false;
    int generation = -1; // Restore: "/U SERVER N", the generation to go back before
    bool force = false;  // Restore: "/F", files changed since the last run may be replaced
    std::string netCfg;  // "--net-cfg FILE": the workstation file; empty: searched for
    std::string error;   // not empty: the command line cannot be used, and why
};

// The mode of the command line's words (as win::SplitCommandLine gives them, so a quoted name
// may hold blanks). A name after /R, /W, /U or /S may start with '/' ("/tmp/job.ini"): only a
// word of an option's form ("/X", "-X", "--word") is taken for an option, and "--" before a name
// takes the name as it is ("/R -- --odd.ini"). Where an option is looked for, "--" ends the
// options: the words after it are names (--show's). A long option takes its name after '=' too
// ("--net-cfg=/etc/NET.CFG").
RunMode ParseCommandLine(const std::vector<std::string>& words);

// True when the words ask for the usage text (--help, -h, /?, -?) or the version (--version):
// either answers whatever else the command line holds.
bool AsksForUsage(const std::vector<std::string>& words);
bool AsksForVersion(const std::vector<std::string>& words);

// The program's path of a response file named on the command line: a path of the workstation
// ("A:\JOB.INI", "SALES/SYS:\JOB.INI") and "-" (standard input) as they stand, anything else a path
// of the shell (absolute, or relative to the folder the program was started in). Empty when the
// shell's path is in no folder of a local drive.
std::string ResponseFilePath(const std::string& given);
