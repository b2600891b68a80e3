// The usage text. Every option, variable and status is one row of the table below; the synopsis
// and the manual page follow from it.
#include "setup/shell/usage.h"

#include "setup/job/response_keys.h"

#include <string_view>

namespace {

// Builds the help text from one table of rows and the response file keys, and recognises the words
// that ask for it. UsageText first picks rows out of the table for the synopsis, then copies the
// table and the rows made from ResponseKeys() into one list, with the section of each entry kept
// beside it. It prints that list section by section in the order of the titles, and Wrapped breaks
// the descriptions at the right margin. The enumerators serve as indexes into sectionTitles, so
// the two orders must agree.
enum class Section { Option, Variable, Status, Key, File };

// The views point at string literals, which last as long as the program, so a row owns nothing and
// the table can be constexpr.
struct UsageRow {
    Section section;
    std::string_view term;
    std::string_view text;
};

// Within a section the rows are printed in the order they have here. No row carries Section::Key,
// because those entries are added from ResponseKeys() at run time. A new option also appears in
// the first synopsis line unless UsageText excludes its term.
constexpr UsageRow usageRows[] = {
    {Section::Option, "/S FOLDER",
     "take the changer driver modules and their list KVSETUP.INF from FOLDER (a path of the "
     "workstation, such as A:\\ or F:\\KEELVANE) instead of the folder the program starts in"},
    {Section::Option, "/R FILE",
     "configure the servers the response file FILE names without a window (no display "
     "needed), printing every message with the answer taken and each server's outcome; a "
     "Config that was cut off on a server is undone first, and said so; its keys are listed "
     "under Response file keys below, and an example ships with the package (examples/JOB.INI "
     "among its documents). FILE is a path of the shell (absolute, or from the current folder; "
     "quoted when it holds blanks) or of the workstation (A:\\JOB.INI)"},
    {Section::Option, "/P",
     "with /R: print, per server, what Config would change, and what a Config that was cut off "
     "there left, and write nothing; servers whose changes are the same are told once, as one "
     "group"},
    {Section::Option, "--json",
     "with /R: print one JSON object per server on standard output (server, outcome "
     "configured, unchanged, refused or stopped, the message that stopped it, each file "
     "changed with its text before and after or a module's digests, the backups kept), and "
     "the messages on standard error"},
    {Section::Option, "/W FILE",
     "the dialog as usual; when Config succeeds, write the response file FILE that repeats "
     "it (named as for /R, and refused before the dialog starts when it could not be "
     "written)"},
    {Section::Option, "/U SERVER",
     "without a window, put SERVER back as it was before its last Config (mediasvc.cfg and "
     "kstop.ncf from their backups), printing what changes; refused while the backup server "
     "runs or without a readable backup; a Config that was cut off there is undone first"},
    {Section::Option, "--help, /?", "print this text and end"},
    {Section::Variable, "NET_CFG",
     "the workstation file: the servers, the connections and the drive letters of the "
     "workstation (otherwise NET.CFG in the current folder)"},
    {Section::Variable, "UI_SCRIPT",
     "a script of user actions to play against the dialogs, one a line: select ID TEXT, "
     "click ID, type ID TEXT, clear ID, key enter|escape, close, sysmenu LETTER, "
     "screenshot FILE, "
     "answer ok|yes|no [TEXT]; without a display the program then runs offscreen"},
    {Section::Variable, "UI_TRANSCRIPT",
     "the file the script's transcript goes to (otherwise standard error)"},
    {Section::Variable, "UI_SCREENSHOT",
     "a PNG file for a picture of the screen, taken when the first dialog waits"},
    {Section::Status, "0",
     "the program ended: closed, set up, or after \"Changer Setup Failed !\"; with /R, every "
     "server was configured"},
    {Section::Status, "1",
     "no usable display; with /R, a server stopped (a refusal, a failure, a question the file "
     "does not answer); with /W, the response file could not be written"},
    {Section::Status, "2",
     "with /R, a response file that cannot be used (its name, line and the reason on standard "
     "error; nothing changed); with /W, a response file that could not be written; a command "
     "line that cannot be used (an unknown option, a word no option takes), refused before "
     "anything starts"},
    {Section::Status, "3", "the UI_SCRIPT did not fit what the program showed"},
    {Section::Status, "255", "the resource library HALVUI.DLL could not be loaded"},
    // What the program leaves on a server.
    {Section::File, "mediasvc.cfg",
     "the tape server configuration, in NLM below the backup server's home directory (which "
     "SYS:\\PUBLIC\\KEELVANE.HOM names); Config rewrites its changer sections"},
    {Section::File, "kstop.ncf",
     "the server's stop script in SYS:\\SYSTEM; Config adds the line UNLOAD AUTOLDR5"},
    {Section::File, "mediasvc.hsi, kstop.hsi",
     "beside each, the state before the last Config, which /U and the dialog's Restore put back"},
    {Section::File, "mediasvc.hs0, kstop.hs0",
     "beside each, the first state the program found there, copied once and never written again"},
    {Section::File, "AUTOLDR5.NLM, ...",
     "the changer driver modules that KVSETUP.INF names, copied beside mediasvc.cfg"},
    {Section::File, ".semaphores",
     "in the server's folder: its semaphores, the backup server's K50State and the lock "
     "KVSetup.Config that one Config at a time holds; each holder is recorded with its "
     "workstation, and one on another workstation counts until its lease (SemaphoreLease in "
     "the workstation file, 60 seconds by default) runs out unrenewed"},
};

// A new section needs its title at the matching position. UsageText loops over the titles, so rows
// whose section has no title would be left out of the text.
constexpr std::string_view sectionTitles[] = {
    "Options:", "Environment:", "Exit status:", "Response file keys:", "Files:"};

// A response file key as the usage text names it: "[Changer1..7] Drive1..4Group".
std::string KeyTerm(const ResponseKey& entry) {
    // The table has one entry for the numbered changer sections, so the range is added for
    // display. Other section names stay as they are.
    std::string section = entry.section;
    if (section == "Changer")
        section += "1..7";
    std::string key = entry.key;
    // '#' stands for the drive row: "Drive#Group" becomes "Drive1..4Group". The first '#' is
    // replaced, and a key without one is shown unchanged.
    if (const size_t row = key.find('#'); row != std::string::npos)
        key.replace(row, 1, "1..4");
    return "[" + section + "] " + key;
}

// The column where descriptions start. It is both the padding of a term and the indent of
// continuation lines, so the two stay aligned.
constexpr size_t termWidth = 18;
constexpr size_t lineWidth = 79;

// text wrapped at word ends, every line indented to the description column.
std::string Wrapped(std::string_view text, size_t firstColumn) {
    // Tracks the current column by hand, since the string holds several lines. firstColumn tells
    // it how much of the first line the caller has already filled.
    std::string out;
    size_t column = firstColumn;
    while (!text.empty()) {
        size_t end = text.find(' ');
        // For the last word end is npos, and substr then takes the rest. The next line empties
        // text, which ends the loop.
        std::string_view word = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A column past termWidth means the line already holds a word. The 1 is the blank before
        // the new word: at column 70 a word of 8 ends at 79 and fits, while one of 9 would reach
        // 80 and moves down. The first word of a line is placed without this test, so a word
        // longer than 61 characters overruns the margin instead of looping or being cut.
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

} // namespace

bool AsksForUsage(const std::vector<std::string>& words) {
    // A match at any position counts, even where a name is expected, as in "/R --help".
    // AnswerCommandLine asks this before it parses, so help is given even when the rest of the
    // line is wrong.
    for (const std::string& word : words)
        if (word == "--help" || word == "-h" || word == "/?" || word == "-?")
            return true;
    return false;
}

std::string UsageText(const std::string& command) {
    // The dialog's options, then the unattended run's, which come together.
    std::string synopsis = "Usage: " + command;
    // Leaves the options that work with the dialog, which gives "[/S FOLDER] [/W FILE]". The help
    // row is found by a part of its term, because that term holds two spellings.
    for (const UsageRow& row : usageRows)
        if (row.section == Section::Option && row.term.find("help") == std::string_view::npos &&
            row.term != "/R FILE" && row.term != "/P" && row.term != "--json" &&
            row.term != "/U SERVER")
            synopsis += " [" + std::string(row.term) + "]";
    // The other forms are written out by hand, so a change to their options has to be made here as
    // well as in the table. The seven blanks match the width of "Usage: ".
    std::string text = synopsis + "\n       " + command +
                       " /R FILE [/P] [--json] [/S FOLDER]\n       " + command +
                       " /U SERVER\n       " + command + " --help\n\n";
    // This paragraph does not go through Wrapped, so its line breaks are set by hand.
    text += "The setup of the Keelvane Changer Option: describe the tape changers on the SCSI\n"
            "bus of a NetWare file server that runs the Keelvane backup server, then install\n"
            "them there (the tape server configuration mediasvc.cfg, the changer driver\n"
            "modules and the stop script kstop.ncf, each changed file kept as a backup).\n";
    // The response file's keys come from the table the reader checks them against.
    std::vector<std::pair<std::string, std::string>> rows;
    for (const UsageRow& row : usageRows)
        rows.emplace_back(std::string(row.term), std::string(row.text));
    // Runs parallel to rows: entry i of one belongs to entry i of the other, so whatever is added
    // to one must be added to the other.
    std::vector<Section> sections;
    for (const UsageRow& row : usageRows)
        sections.push_back(row.section);
    // The keys land at the end of the list, after the Files rows, yet print before them, because
    // the loop below picks by section and not by position.
    for (const ResponseKey& entry : ResponseKeys()) {
        rows.emplace_back(KeyTerm(entry), entry.text);
        sections.push_back(Section::Key);
    }
    for (size_t section = 0; section < std::size(sectionTitles); ++section) {
        text += "\n" + std::string(sectionTitles[section]) + "\n";
        for (size_t i = 0; i < rows.size(); ++i) {
            if (static_cast<size_t>(sections[i]) != section)
                continue;
            const auto& row = rows[i];
            std::string term = "  " + row.first;
            // Counting the indent of two, a term of up to 14 characters shares the line with its
            // description: "UI_TRANSCRIPT" makes 15, plus 2 is 17. "mediasvc.hsi, kstop.hsi" makes
            // 25, plus 2 is 27, and gets a line of its own.
            if (term.size() + 2 > termWidth) // two blanks at least: the manual page splits there
                term += "\n" + std::string(termWidth, ' ');
            else
                term.append(termWidth - term.size(), ' ');
            // On both branches the text now stands at termWidth, which is why that is the column
            // passed on.
            text += term + Wrapped(row.second, termWidth);
        }
    }
    return text;
}
