// The program's options, one row each: the parser reads them, and the usage text (and with it
// the manual page) prints them, so that an option is written once.
#pragma once

#include <span>
#include <string>
#include <string_view>

enum class OptionId {
    Source,
    Run,
    Preview,
    Json,
    Server,
    Show,
    Record,
    Restore,
    Force,
    NetCfg,
    Help,
    Version,
};

// The synopsis lines an option belongs to; an option given outside all of them is refused.
enum OptionUse : unsigned {
    useDialog = 1,  // the dialog, and the dialog recording a response file (/W)
    useRun = 2,     // /R FILE
    useRestore = 4, // /U SERVER
    useShow = 8,    // --show SERVER...
    useAlone = 16,  // --help, --version: the whole command line
};

enum class OptionArgument {
    None,
    Name,       // one name: FILE, SERVER, FOLDER
    Generation, // a server, then a generation number if the next word is one
    Names,      // one name or more, to the next option
};

struct OptionSpec {
    OptionId id;
    std::string_view slash;    // "/R", also taken as "-R" and in lower case; empty: none
    std::string_view longName; // "--response-file"; empty: none
    std::string_view extra;    // another spelling ("-h", "/?"); empty: none
    std::string_view argument; // "FILE" as the usage text names it; empty: none
    OptionArgument takes;
    unsigned uses; // OptionUse bits
    // The mode the option chooses (its synopsis line begins with it), or 0.
    unsigned chooses;
    std::string_view needs;     // the error when the name is missing ("the name of a server")
    std::string_view misplaced; // the error when it is given outside its uses
    std::string_view text;      // the usage text's description
};

std::span<const OptionSpec> Options();

// The row of word ("/R", "-r", "--preview"); nullptr when no option is spelled so.
const OptionSpec* FindOption(std::string_view word);

// How the usage text names the option: "/R, --response-file FILE".
std::string OptionTerm(const OptionSpec& option);
