// The words of the command line, read through the option table, and the paths of the files it
// names.
#include "setup/shell/command_line.h"

#include "setup/shell/option_table.h"

#include "platform/win/kernel/command_name.h"
#include "platform/win/kernel/drives.h"

#include <algorithm>
#include <cctype>

namespace {

// A word of an option's form: "/X", "-X" or "--word".
bool IsOptionForm(const std::string& word) {
    // The bare "--" has this form too, so ParseCommandLine deals with it before asking here. A
    // longer word with a single leading '/' or '-' does not, and can be a name.
    return (word.size() == 2 && (word[0] == '/' || word[0] == '-')) ||
           (word.size() > 2 && word.compare(0, 2, "--") == 0);
}

// "A:..." or "SERVER/VOLUME:...": the forms of the workstation's own paths.
bool IsWorkstationPath(const std::string& name) {
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return true;
    const size_t colon = name.find(':');
    const size_t slash = name.find('/');
    // In "SALES/SYS:\X" the slash is at 5 and the colon at 9. A slash at 0 is ruled out, so
    // "/tmp/a:b" is left to be treated as a host path.
    return colon != std::string::npos && slash != std::string::npos && slash > 0 && slash < colon;
}

bool IsNumber(const std::string& word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

// Looks at the words one by one without parsing them, so it answers even for a line that
// ParseCommandLine would refuse. A word standing where a name is expected counts as well; words
// after "--" do not.
bool AsksFor(const std::vector<std::string>& words, OptionId id) {
    for (const std::string& word : words) {
        if (word == "--")
            return false;
        const OptionSpec* option = FindOption(word);
        if (option && option->id == id)
            return true;
    }
    return false;
}

std::string HelpHint() {
    return win::CommandName() + " --help";
}

// "/R FILE" or "--json": the option as an error names it, in the spelling the table leads with.
std::string Named(const OptionSpec& option) {
    std::string name(option.slash.empty() ? option.longName : option.slash);
    if (!option.argument.empty())
        name += " " + std::string(option.argument);
    return name;
}

// The option's name in the mode's fields.
void Take(RunMode& mode, const OptionSpec& option, const std::string& name) {
    switch (option.id) {
    case OptionId::Run:
    case OptionId::Record:
    case OptionId::Restore:
        // The three options share one field; mode.kind tells which of them the name belongs to.
        mode.file = name;
        break;
    case OptionId::Server:
        mode.server = name;
        break;
    case OptionId::Show:
        mode.servers.push_back(name);
        break;
    case OptionId::NetCfg:
        mode.netCfg = name;
        break;
    default: // /S belongs to the setup frame
        break;
    }
}

// Other options without an argument leave the mode as it is.
void Set(RunMode& mode, OptionId id) {
    if (id == OptionId::Preview)
        mode.preview = true;
    else if (id == OptionId::Json)
        mode.json = true;
    else if (id == OptionId::Force)
        mode.force = true;
}

RunMode::Kind KindOf(const OptionSpec* chosen) {
    if (!chosen)
        return RunMode::Kind::Dialog;
    switch (chosen->id) {
    case OptionId::Run:
        return RunMode::Kind::Unattended;
    case OptionId::Record:
        return RunMode::Kind::Record;
    case OptionId::Restore:
        return RunMode::Kind::Restore;
    case OptionId::Show:
        return RunMode::Kind::Show;
    default:
        return RunMode::Kind::Dialog;
    }
}

// Built from the option table, so the error text follows changes there. Options that must stand
// alone are left out.
std::string ModeChoices() {
    std::string list;
    std::vector<const OptionSpec*> modes;
    for (const OptionSpec& option : Options())
        if (option.chooses != 0 && option.chooses != useAlone)
            modes.push_back(&option);
    // Three modes A, B and C come out as "A, B and C": the last gets " and ", those between a
    // comma.
    for (size_t i = 0; i < modes.size(); ++i)
        list += (i == 0 ? "" : i + 1 == modes.size() ? " and " : ", ") + Named(*modes[i]);
    return "give one of " + list + ", once";
}

} // namespace

// Goes through the words once from left to right and checks the combination afterwards, because an
// option may stand before the one that chooses its mode. A refused line returns with error set,
// the fields filled so far and kind not yet chosen, so callers must look at error first.
RunMode ParseCommandLine(const std::vector<std::string>& words) {
    RunMode mode;
    const OptionSpec* chosen = nullptr;
    std::vector<const OptionSpec*> given;
    bool literal = false;                // after "--": every word is a name
    const OptionSpec* listing = nullptr; // the option whose names the next words may be
    auto refuse = [&](const std::string& error) {
        mode.error = error;
        return mode;
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!literal && word == "--") {
            literal = true;
            continue;
        }
        std::string spelled = word;
        std::optional<std::string> value;
        // Only the double-dash form is split, and at its first '=', so a value may itself contain
        // one: "--x=A=B" gives the value "A=B".
        if (!literal && word.compare(0, 2, "--") == 0 && word.find('=') != std::string::npos) {
            spelled = word.substr(0, word.find('='));
            value = word.substr(word.find('=') + 1);
        }
        const OptionSpec* option = literal ? nullptr : FindOption(spelled);
        if (!option) {
            if (!literal && IsOptionForm(word))
                return refuse("unknown option " + spelled + " (" + HelpHint() +
                              " lists the options)");
            // Further names of a list option land here, also those after "--". An empty word is
            // refused.
            if (listing && !word.empty()) {
                Take(mode, *listing, word);
                continue;
            }
            return refuse("unexpected " + word + ": a name goes after the option it belongs to (" +
                          HelpHint() + " lists them)");
        }
        // Any option ends the list before it; only one that takes several names opens a new one.
        listing = nullptr;
        if (option->chooses != 0) {
            // Refuses a second mode as well as the same mode twice, which is why the repeat test
            // below is only for the other options.
            if (chosen)
                return refuse(ModeChoices());
            chosen = option;
        } else if (std::find(given.begin(), given.end(), option) != given.end()) {
            return refuse("give " + Named(*option) + " once");
        }
        given.push_back(option);
        if (option->takes == OptionArgument::None) {
            if (value)
                return refuse(spelled + " takes no value");
            Set(mode, option->id);
            continue;
        }
        std::string name;
        if (value) {
            name = *value;
        } else {
            size_t next = i + 1;
            // A "--" in front of the name lets it look like an option: after "/R --", the word
            // "-x" is the file. It covers that one name only, and options may follow again.
            const bool quoted = !literal && next < words.size() && words[next] == "--";
            if (quoted)
                ++next;
            if (next == words.size() || words[next].empty() ||
                (!quoted && !literal && IsOptionForm(words[next])))
                return refuse(spelled + " needs " + std::string(option->needs));
            name = words[next];
            // Steps over the name, and over a "--" before it, so that the loop does not read them
            // again.
            i = next;
        }
        // Reached with an empty name when the word ends at its '=', as "--x=" does.
        if (name.empty())
            return refuse(spelled + " needs " + std::string(option->needs));
        Take(mode, *option, name);
        if (option->takes == OptionArgument::Names)
            listing = option;
        // The number is optional. A next word that is not all digits stays for the loop, which
        // takes it as an option or refuses it.
        if (option->takes == OptionArgument::Generation && i + 1 < words.size() &&
            IsNumber(words[i + 1])) {
            // Five digits reach 99999 at most, which keeps std::stoi from overflowing. Leading
            // zeros count, so "000003" is refused.
            if (words[i + 1].size() > 5)
                return refuse("/U SERVER N: no generation has the number " + words[i + 1]);
            mode.generation = std::stoi(words[++i]);
        }
    }
    // Each option's uses is a set of bits, and it must share one with the chosen mode. The
    // choosing option is in given too, so its table entry has to allow its own mode.
    const unsigned uses = chosen ? chosen->chooses : useDialog;
    for (const OptionSpec* option : given) {
        if ((option->uses & uses) != 0)
            continue;
        // A text of the option's own takes the place of the general one.
        if (!option->misplaced.empty())
            return refuse(std::string(option->misplaced));
        return refuse(Named(*option) + " cannot be used with " +
                      (chosen ? Named(*chosen) : std::string("the dialog")));
    }
    mode.kind = KindOf(chosen);
    return mode;
}

bool AsksForUsage(const std::vector<std::string>& words) {
    return AsksFor(words, OptionId::Help);
}

bool AsksForVersion(const std::vector<std::string>& words) {
    return AsksFor(words, OptionId::Version);
}

std::string ResponseFilePath(const std::string& given) {
    if (given == "-" || IsWorkstationPath(given))
        return given;
    // An empty result means that the program has no path for the host file; InitInstance turns
    // that into an error in record mode.
    return win::ProgramPathOfHostFile(given).value_or("");
}
