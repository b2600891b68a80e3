// The usage text. Every option, variable and status is one row of the table below; the synopsis
// and the manual page follow from it.
#include "setup/shell/usage.h"

#include "setup/job/response_keys.h"
#include "setup/shell/option_table.h"

#include <string_view>

namespace {

// Builds the usage and version texts as strings and prints nothing itself. UsageText derives the
// synopsis lines from the option table, adds a fixed paragraph, then gathers rows from the option
// table, the response file keys and the tables here into one list. Each row carries its section,
// and the list is put out section by section, the term padded to a fixed column and the
// description wrapped beside or below it. The order of the enumerators is the order of printing,
// and their values index the titles.
enum class Section { Option, Variable, Status, Key, File, Example, SeeAlso };

// Views into string literals, so the tables can be constexpr and own nothing. text is one run of
// words without line breaks: Wrapped puts those in and would not count one it met inside a word.
struct UsageRow {
    Section section;
    std::string_view term;
    std::string_view text;
};

// Rows of different sections may stand mixed here, since UsageText picks them out by section;
// within a section they print in this order, so status 141 comes after 255.
constexpr UsageRow usageRows[] = {
    {Section::Variable, "NET_CFG",
     "the workstation file: the servers, the connections and the drive letters of the "
     "workstation (changer-setup-net.cfg(5)), when --net-cfg names none; otherwise the first of "
     "./NET.CFG, $XDG_CONFIG_HOME/changer-setup/NET.CFG and /etc/changer-setup/NET.CFG that "
     "exists"},
    {Section::Variable, "XDG_CONFIG_HOME",
     "the folder of the user's own settings (~/.config when it is not set)"},
    {Section::Variable, "UI_SCRIPT",
     "a script of user actions to play against the dialogs, one a line: select ID TEXT, "
     "click ID, type ID TEXT, clear ID, key enter|escape, close, sysmenu LETTER, "
     "screenshot FILE, "
     "answer ok|yes|no [TEXT]; without a display the program then runs offscreen"},
    {Section::Variable, "UI_TRANSCRIPT",
     "the file the script's transcript goes to (otherwise standard error)"},
    {Section::Variable, "UI_SCREENSHOT",
     "a PNG file for a picture of the screen, taken when the first dialog waits"},
    // The statuses, from exit_status.h.
    {Section::Status, "0",
     "every server done: with /R, each one configured or unchanged; with /U, restored (or, with "
     "/P, previewed); the dialog ended (closed, set up, or after \"Changer Setup Failed !\")"},
    {Section::Status, "1",
     "with /R, some servers done and some refused or stopped; with /W, Config was done but the "
     "response file could not be written"},
    {Section::Status, "2",
     "the command line cannot be used (an unknown option, a word no option takes, an option "
     "outside its mode) or the response file cannot be used (its name, line and the reason on "
     "standard error); nothing was done"},
    {Section::Status, "3", "the UI_SCRIPT did not fit what the program showed"},
    {Section::Status, "4",
     "no server done: every one refused (nothing written: a refusal, a question the file does "
     "not answer, a server that does not carry the backup server, no server at all) or stopped "
     "(a failure once Config had begun writing)"},
    {Section::Status, "5", "no usable display for the dialog"},
    {Section::Status, "130",
     "stopped by SIGINT (Ctrl+C): the server under way was finished first, the rest not begun"},
    {Section::Status, "143", "stopped by SIGTERM, as for 130"},
    {Section::Status, "255", "the resource library HALVUI.DLL could not be loaded"},
    {Section::Status, "141",
     "never: a closed standard output (a pipe into head, a pager quit early) stops nothing: every "
     "server is still finished, the lines left go to standard error, and the status is the "
     "servers' as above"},
    // What the program leaves on a server.
    {Section::File, "mediasvc.cfg",
     "the tape server configuration, in NLM below the backup server's home directory (which "
     "SYS:\\PUBLIC\\KEELVANE.HOM names); Config rewrites its changer sections, the last of "
     "the files it puts in place"},
    {Section::File, "kstop.ncf",
     "the server's stop script in SYS:\\SYSTEM; Config adds the line UNLOAD AUTOLDR5 before "
     "UNLOAD MEDIASVC, unless the script unloads the driver already"},
    {Section::File, "mediasvc.hsi, kstop.hsi",
     "beside each, the state before the last Config that wrote anything, for going back by "
     "hand"},
    {Section::File, "HISTORY",
     "in the backup server's home directory: the generations, one for each Config that "
     "changed mediasvc.cfg or kstop.ncf and one for each restore: Gnnnnn.GEN, its record, and "
     "the two files as they were before it, Gnnnnn.CFG and Gnnnnn.NCF (generation 0 is the "
     "first state); /U and the dialog's Restore put one back"},
    {Section::File, "MEDIASVC.TRN",
     "beside mediasvc.cfg while a Config or a restore puts its files in place: the record from "
     "which the next start finishes or undoes a run that was cut off"},
    {Section::File, "mediasvc.hs0, kstop.hs0",
     "beside each, the first state the program found there, copied once and never written again"},
    {Section::File, "AUTOLDR5.NLM, ...",
     "the changer driver modules that KVSETUP.INF names, copied beside mediasvc.cfg"},
    {Section::File, "NET.CFG",
     "the workstation file, looked for in this order: --net-cfg FILE, $NET_CFG, ./NET.CFG, "
     "$XDG_CONFIG_HOME/changer-setup/NET.CFG, /etc/changer-setup/NET.CFG; an example ships "
     "among the package's documents (examples/NET.CFG)"},
    {Section::File, ".semaphores",
     "in the server's folder: its semaphores, the backup server's K50State and the lock "
     "KVSetup.Config that one Config at a time holds; each holder is recorded with its "
     "workstation, and one on another workstation counts until its lease (SemaphoreLease in "
     "the workstation file, 60 seconds by default) runs out unrenewed"},
};

// Indexed by the value of Section, so the titles need the order and number of its enumerators:
// Section::Key is 3 and finds "Response file keys:". Rows of a section beyond the last title would
// be left out without an error.
constexpr std::string_view sectionTitles[] = {
    "Options:", "Environment:", "Exit status:", "Response file keys:",
    "Files:",   "Examples:",    "See also:"};

// Examples, each a command line after the command's name and what it does.
constexpr UsageRow examples[] = {
    {Section::Example, " /S A:\\",
     "the dialog, taking the changer driver modules from the installation disk in drive A:"},
    {Section::Example, " --net-cfg ~/NET.CFG /R JOB.INI --preview",
     "what JOB.INI would change on each server it names, on the network ~/NET.CFG describes; "
     "nothing is written"},
    {Section::Example, " /R JOB.INI --server ENG",
     "configure ENG as JOB.INI says, whatever its Servers= line names"},
    {Section::Example, " /R - --json < JOB.INI | jq .outcome",
     "the response file from standard input, each server's outcome read by a program"},
    {Section::Example, " --restore ENG --preview",
     "what putting ENG back before its last Config would change"},
};

constexpr UsageRow seeAlso[] = {
    {Section::SeeAlso, "changer-setup-net.cfg(5)", "the workstation file"},
    {Section::SeeAlso, "xvfb-run(1)", "a virtual display, for the dialog without a desktop"},
};

// A response file key as the usage text names it: "[Changer1..7] Drive1..4Group".
std::string KeyTerm(const ResponseKey& entry) {
    std::string section = entry.section;
    // Only a section named exactly "Changer" gets the range; any other name goes between the
    // brackets as it is.
    if (section == "Changer")
        section += "1..7";
    std::string key = entry.key;
    // '#' holds the place of a number from 1 to 4: in a key "Drive#Group" it is found at 5, and
    // that one character becomes "1..4". Only the first '#' is replaced; a key without one stays
    // as it is.
    if (const size_t row = key.find('#'); row != std::string::npos)
        key.replace(row, 1, "1..4");
    return "[" + section + "] " + key;
}

// The column where descriptions start, the term's indent of two blanks included. A term of up to
// 14 characters shares its line with the description: 2 + 14 + 2 = 18.
constexpr size_t termWidth = 18;
constexpr size_t lineWidth = 79;

// text wrapped at word ends, every line indented to the description column.
std::string Wrapped(std::string_view text, size_t firstColumn) {
    std::string out;
    // Counts the characters already on the line. firstColumn must not be below termWidth: the
    // tests below take such a column for the start of a line and would join words without a blank.
    size_t column = firstColumn;
    while (!text.empty()) {
        size_t end = text.find(' ');
        std::string_view word = text.substr(0, end);
        // At the last word end is npos, and end + 1 would wrap round to 0 and give the same text
        // again without end; the empty view is what stops the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The 1 is the blank before the word. At column 70 a word of 8 characters ends at 79 and
        // stays, one of 9 would reach 80 and moves down. At the description column no break is
        // made, so a word too long for a line is put out whole rather than after an empty line.
        if (column > termWidth && column + 1 + word.size() > lineWidth) {
            out += '\n';
            out.append(termWidth, ' ');
            column = termWidth;
        } else if (column > termWidth) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
    }
    return out + '\n';
}

// "/R FILE": the option as the synopsis names it.
std::string Synopsis(const OptionSpec& option) {
    // Help goes by --help although it has a slash form; every other option goes by its slash form
    // if it has one. The extra spelling appears only in OptionTerm.
    std::string name(option.slash.empty() || option.id == OptionId::Help ? option.longName
                                                                         : option.slash);
    if (!option.argument.empty())
        name += " " + std::string(option.argument);
    return name;
}

} // namespace

std::string UsageText(const std::string& command) {
    // One synopsis line per mode: the option that chooses it, then the others it takes.
    std::string text;
    // The order here is the order of the synopsis lines. A mode gets one line for each option that
    // chooses it, so useAlone yields two, --help and --version.
    for (unsigned use : {useDialog, useRun, useRestore, useShow, useAlone}) {
        for (const OptionSpec& lead : Options()) {
            if (lead.chooses != use || (use == useDialog && lead.id != OptionId::Record))
                continue;
            std::string line = command;
            // The dialog needs no option, so its lead, /W, is not put after the command as
            // required but added in brackets at the end of the line.
            if (use != useDialog)
                line += " " + Synopsis(lead);
            // An option that shares the mode's bit is shown as optional; the lead is passed over
            // by address, having its own place. For /U this gives "/U SERVER [N] [/S FOLDER] [/P]
            // [--json] [/F] [--net-cfg FILE]". --help and --version share a bit too, but each
            // stands alone, hence the last test.
            for (const OptionSpec& option : Options())
                if ((option.uses & use) != 0 && &option != &lead && use != useAlone)
                    line += " [" + Synopsis(option) + "]";
            if (use == useDialog)
                line += " [" + Synopsis(lead) + "]";
            // Only the first line finds text empty; the later ones get seven blanks, the width of
            // "Usage: ", so the commands line up.
            text += (text.empty() ? "Usage: " : "       ") + line + "\n";
        }
    }
    // Broken by hand, because this paragraph does not go through Wrapped; its lines have to be
    // kept within lineWidth when it is changed.
    text += "\nThe setup of the Keelvane Changer Option: describe the tape changers on the SCSI\n"
            "bus of a NetWare file server that runs the Keelvane backup server, then install\n"
            "them there (the tape server configuration mediasvc.cfg, the changer driver\n"
            "modules and the stop script kstop.ncf, each changed file kept as a backup).\n";
    // The options come from the table the parser reads, the response file's keys from the
    // table the reader checks them against.
    std::vector<std::pair<std::string, std::string>> rows;
    // Runs in step with rows: sections[i] is the section of rows[i]. Entries go in through add,
    // which extends both.
    std::vector<Section> sections;
    auto add = [&](Section section, std::string term, std::string_view description) {
        rows.emplace_back(std::move(term), std::string(description));
        sections.push_back(section);
    };
    for (const OptionSpec& option : Options())
        add(Section::Option, OptionTerm(option), option.text);
    for (const UsageRow& row : usageRows)
        add(row.section, std::string(row.term), row.text);
    for (const ResponseKey& entry : ResponseKeys())
        add(Section::Key, KeyTerm(entry), entry.text);
    // These terms begin with a blank because the command is put straight before them: "setup" and
    // " /R JOB.INI --server ENG" make one command line.
    for (const UsageRow& row : examples)
        add(row.section, command + std::string(row.term), row.text);
    for (const UsageRow& row : seeAlso)
        add(row.section, std::string(row.term), row.text);
    // Each pass takes the rows of one section from the whole list, so the order of the loops above
    // does not decide the order of the sections. A title is printed even when no row belongs to
    // it.
    for (size_t section = 0; section < std::size(sectionTitles); ++section) {
        text += "\n" + std::string(sectionTitles[section]) + "\n";
        for (size_t i = 0; i < rows.size(); ++i) {
            if (static_cast<size_t>(sections[i]) != section)
                continue;
            const auto& row = rows[i];
            std::string term = "  " + row.first;
            // The size includes the indent. UI_TRANSCRIPT makes 15, and 17 is within 18, so 3
            // blanks follow it; XDG_CONFIG_HOME makes 17, and 19 is too many, so its description
            // starts on the next line. The test also keeps the unsigned subtraction below from
            // going under zero.
            if (term.size() + 2 > termWidth) // two blanks at least: the manual page splits there
                term += "\n" + std::string(termWidth, ' ');
            else
                term.append(termWidth - term.size(), ' ');
            // Both branches leave the line at termWidth, the column Wrapped is told to start from;
            // Wrapped also ends the row with its newline.
            text += term + Wrapped(row.second, termWidth);
        }
    }
    return text;
}

std::string VersionText(const std::string& command) {
    // CHANGER_SETUP_VERSION has to be a string literal: it is joined with the literals around it
    // at compile time, before command is put in front.
    return command + " (Keelvane Changer Option) " CHANGER_SETUP_VERSION "\n"
                     "Copyright 1996-2026 Halvard Software.\n";
}
