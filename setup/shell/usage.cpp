// The usage text. Every option, variable and status is one row of the table below; the synopsis
// and the manual page follow from it.
#include "setup/shell/usage.h"

#include <string_view>

namespace {

enum class Section { Option, Variable, Status };

struct UsageRow {
    Section section;
    std::string_view term;
    std::string_view text;
};

constexpr UsageRow usageRows[] = {
    {Section::Option, "/S FOLDER",
     "take the changer driver modules and their list KVSETUP.INF from FOLDER (a path of the "
     "workstation, such as A:\\ or F:\\KEELVANE) instead of the folder setup starts in"},
    {Section::Option, "/R FILE",
     "configure the servers the response file FILE names without a window (no display "
     "needed), printing every message with the answer taken and each server's outcome; see "
     "the help file's topic Unattended Setup. FILE is a path of the shell (absolute, or from "
     "the current folder; quoted when it holds blanks) or of the workstation (A:\\JOB.INI)"},
    {Section::Option, "/P",
     "with /R: print what Config would change, and write nothing; servers whose changes are "
     "the same are told once, as one group"},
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
     "runs or without a readable backup"},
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
};

constexpr std::string_view sectionTitles[] = {"Options:", "Environment:", "Exit status:"};

constexpr size_t termWidth = 18;
constexpr size_t lineWidth = 79;

// text wrapped at word ends, every line indented to the description column.
std::string Wrapped(std::string_view text, size_t firstColumn) {
    std::string out;
    size_t column = firstColumn;
    while (!text.empty()) {
        size_t end = text.find(' ');
        std::string_view word = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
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
    for (const std::string& word : words)
        if (word == "--help" || word == "-h" || word == "/?" || word == "-?")
            return true;
    return false;
}

std::string UsageText() {
    // The dialog's options, then the unattended run's, which come together.
    std::string synopsis = "Usage: setup";
    for (const UsageRow& row : usageRows)
        if (row.section == Section::Option && row.term.find("help") == std::string_view::npos &&
            row.term != "/R FILE" && row.term != "/P" && row.term != "--json" &&
            row.term != "/U SERVER")
            synopsis += " [" + std::string(row.term) + "]";
    std::string text = synopsis +
                       "\n       setup /R FILE [/P] [--json] [/S FOLDER]\n       setup /U SERVER\n"
                       "       setup --help\n\n";
    text += "The setup of the Keelvane Changer Option: describe the tape changers on the SCSI\n"
            "bus of a NetWare file server that runs the Keelvane backup server, then install\n"
            "them there (the tape server configuration mediasvc.cfg, the changer driver\n"
            "modules and the stop script kstop.ncf, each changed file kept as a backup).\n";
    for (size_t section = 0; section < std::size(sectionTitles); ++section) {
        text += "\n" + std::string(sectionTitles[section]) + "\n";
        for (const UsageRow& row : usageRows) {
            if (static_cast<size_t>(row.section) != section)
                continue;
            std::string term = "  " + std::string(row.term);
            if (term.size() + 1 > termWidth)
                term += "\n" + std::string(termWidth, ' ');
            else
                term.append(termWidth - term.size(), ' ');
            text += term + Wrapped(row.text, termWidth);
        }
    }
    return text;
}
