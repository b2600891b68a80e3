// The table of options.
#include "setup/shell/option_table.h"

#include <cctype>

namespace {

using A = OptionArgument;

// Keeps the command-line options in one constant table and gives three ways to read it: the whole
// table, the row a word spells, and a row's printed name. A lookup goes through the rows in order
// and hands back a pointer into the table itself, not a copy. In each row, uses tells where the
// option may stand and chooses which mode it selects; an option that selects none has 0 there. The
// table is never written, so the functions can be called in any order and their pointers stay good
// while the program runs.
constexpr OptionSpec options[] = {
    {OptionId::Source, "/S", "--source", "", "FOLDER", A::Name, useDialog | useRun | useRestore, 0,
     "the name of a folder", "",
     "take the changer driver modules and their list KVSETUP.INF from FOLDER (a path of the "
     "workstation, such as A:\\ or F:\\KEELVANE) instead of the folder the program starts in"},
    {OptionId::Run, "/R", "--response-file", "", "FILE", A::Name, useRun, useRun,
     "the name of a response file", "",
     "configure the servers the response file FILE names without a window (no display "
     "needed), printing every message with the answer taken and each server's outcome "
     "(configured, unchanged; refused: nothing was written; declined: a question was answered "
     "No; stopped: a change was begun and put back, nothing left done; broken: a change that "
     "could not all be put back, which the next start puts right), refusals and failures on "
     "standard error; a "
     "Config that was cut off on a server is undone first, and said so; its keys are listed "
     "under Response file keys below, and an example ships with the package (examples/JOB.INI "
     "among its documents). FILE is a path of the shell (absolute, or from the current folder; "
     "quoted when it holds blanks), of the workstation (A:\\JOB.INI), or - for standard input. "
     "Every server is finished even when standard output is closed (a pipe into head, a pager "
     "quit early): the lines left go to standard error, and the status is the servers'"},
    {OptionId::Preview, "/P", "--preview", "", "", A::None, useRun | useRestore, 0, "",
     "/P previews a response file or a restore: use it with /R FILE or /U SERVER",
     "with /R: print, per server, what Config would change, and what a Config that was cut off "
     "there left, and write nothing; servers whose changes are the same are told once, as one "
     "group; with /U: print what the restore would change, and write nothing (a Config that "
     "was cut off there, which /U undoes first, is only told of)"},
    {OptionId::Json, "", "--json", "", "", A::None, useRun | useRestore | useShow, 0, "",
     "--json reports on a run, a restore or a server: use it with /R FILE, /U SERVER or "
     "--show SERVER...",
     "with /R, /U or --show: print one JSON object per server on standard output (server, "
     "outcome configured, unchanged, refused, declined, stopped or broken, the message that "
     "stopped it, each file "
     "changed with its text before and after or a module's digests, the backups kept), and "
     "the messages on standard error"},
    {OptionId::Server, "", "--server", "", "NAME", A::Name, useRun, 0, "the name of a server",
     "--server names the server a response file configures: use it with /R FILE",
     "with /R: configure the server NAME in place of those the response file's Servers= line "
     "names"},
    {OptionId::Show, "", "--show", "", "SERVER...", A::Names, useShow, useShow,
     "the name of a server (or *)", "",
     "without a window, print what each SERVER holds (its changers and drives, its files and "
     "generations) and change nothing; * names every server that carries the backup server"},
    {OptionId::Record, "/W", "--record", "", "FILE", A::Name, useDialog, useDialog,
     "the name of a response file", "",
     "the dialog as usual; when Config succeeds, write the response file FILE that repeats "
     "it (named as for /R, and refused before the dialog starts when it could not be "
     "written)"},
    {OptionId::Restore, "/U", "--restore", "", "SERVER [N]", A::Generation, useRestore, useRestore,
     "the name of a server", "",
     "without a window, put SERVER's mediasvc.cfg, kstop.ncf and the modules back together as "
     "the generation in HISTORY kept them before its last Config (a restore passes over "
     "restores, so two in a row go two Configs back), or before generation N, printing which "
     "generation and what changes; the modules that Config added are removed, and what the "
     "restore replaces is kept as a generation of its own; a Config that was cut off there is "
     "undone first. Each Config that changes mediasvc.cfg, kstop.ncf or a module, and each "
     "restore, leaves a numbered generation in the home directory's HISTORY folder: its time, "
     "workstation and file digests, and the files it replaced as they were before it; "
     "generation 0 is the first state found (mediasvc.hs0, kstop.hs0); "
     "the first state, the last 10 Configs and the last 10 restores are kept. Refused while the "
     "backup server runs, when a kept file is not the one saved, or when nothing is left to "
     "undo"},
    {OptionId::Force, "/F", "--force", "", "", A::None, useRestore, 0, "",
     "/F lets a restore replace files changed since the last run: use it with /U SERVER",
     "with /U: replace files changed by hand or by another program since this program last "
     "wrote them (a copy of them is kept as a generation); without /F the restore stops"},
    {OptionId::NetCfg, "", "--net-cfg", "", "FILE", A::Name,
     useDialog | useRun | useRestore | useShow, 0, "the name of a workstation file", "",
     "the workstation file (see changer-setup-net.cfg(5)), before the places under "
     "Environment and Files below"},
    {OptionId::Help, "/?", "--help", "-h", "", A::None, useAlone, useAlone, "", "",
     "print this text and end"},
    {OptionId::Version, "", "--version", "", "", A::None, useAlone, useAlone, "", "",
     "print the program's name and version and end"},
};

// "/R", "-R", "/r" or "-r" for the slash form "/R".
bool IsSlashForm(std::string_view word, std::string_view slash) {
    // Both must be exactly two characters: this turns away the empty slash of rows such as --json
    // before slash[1] is read, and an empty word before word[0] is. A lone "-" has one character
    // and so is no option here.
    if (slash.size() != 2 || word.size() != 2 || (word[0] != '/' && word[0] != '-'))
        return false;
    // The sign was settled above, so only the second characters are compared, in one case. The
    // fold leaves '?' as it is, so "-?" matches "/?". toupper is undefined for a negative char
    // other than EOF, hence the casts.
    return std::toupper(static_cast<unsigned char>(word[1])) ==
           std::toupper(static_cast<unsigned char>(slash[1]));
}

} // namespace

// The rows seen through this span have the same addresses as those FindOption returns, so two rows
// can be told apart by pointer, as UsageText does.
std::span<const OptionSpec> Options() {
    return options;
}

// Matches a whole word: "--net-cfg=FILE" finds no row, so a caller has to cut the name off at '='
// first. Long names and the extra spelling keep their case, the slash form does not: "-h" is
// found, "-H" is not.
const OptionSpec* FindOption(std::string_view word) {
    // The first match wins, so no two rows may share a spelling. The empty() tests matter for an
    // empty word, which would otherwise equal the empty extra of the /S row.
    for (const OptionSpec& option : options) {
        if ((!option.longName.empty() && word == option.longName) ||
            (!option.extra.empty() && word == option.extra) || IsSlashForm(word, option.slash))
            return &option;
    }
    // Null says only that no option is spelled so; the word may still be a name such as JOB.INI.
    return nullptr;
}

// Takes the spellings in the order slash, long, extra and skips those the row lacks: the help row
// gives "/?, --help, -h", the --json row "--json" alone.
std::string OptionTerm(const OptionSpec& option) {
    std::string term;
    for (std::string_view spelling : {option.slash, option.longName, option.extra}) {
        if (spelling.empty())
            continue;
        // Tested on the text so far, not on the place in the list, so a row without a slash form
        // does not begin with a comma.
        if (!term.empty())
            term += ", ";
        term += spelling;
    }
    if (!option.argument.empty())
        term += " " + std::string(option.argument);
    return term;
}
