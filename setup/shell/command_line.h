// The program's modes, chosen by its command line: the dialog (the default), "/R FILE" the
// unattended run of a response file, "/R FILE /P" its preview ("--json" with either: a report
// for a machine on standard output), "/W FILE" the dialog recording
// a response file, "/U SERVER [N] [/F] [/P]" the restore of a server's generation without a
// window (/P its preview), "--show SERVER... [--json]" the read-only view of servers ("*": all),
// "--server NAME" with /R the one server of the run; "-R" and lower case alike. "/S FOLDER" belongs
// to the setup frame and is passed over here. Anything else (an unknown option, a word no option
// takes) makes the command line one that cannot be used.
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
    std::string error;   // not empty: the command line cannot be used, and why
};

// The mode of the command line's words (as win::SplitCommandLine gives them, so a quoted name
// may hold blanks). A name after /R, /W, /U or /S may start with '/' ("/tmp/job.ini"): only a
// word of an option's form ("/X", "-X", "--word") is taken for an option.
RunMode ParseCommandLine(const std::vector<std::string>& words);

// The program's path of a response file named on the command line: a path of the workstation
// ("A:\JOB.INI", "SALES/SYS:\JOB.INI") as it stands, anything else a path of the shell
// (absolute, or relative to the folder the program was started in). Empty when the shell's path
// is in no folder of a local drive.
std::string ResponseFilePath(const std::string& given);
