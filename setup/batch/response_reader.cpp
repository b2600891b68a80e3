// Reading and checking a response file: its form through the profile's line listing, its values
// through the profile reads.
#include "setup/batch/response_reader.h"

#include "setup/job/answer_keys.h"
#include "setup/job/response_keys.h"

#include "setup/model/changer_type.h"
#include "setup/model/editor_rules.h"
#include "setup/model/scsi_device_table.h"
#include "setup/model/string_ids.h"

#include "platform/win/kernel/host_files.h"
#include "platform/win/kernel/no_case.h"
#include "platform/win/kernel/profile.h"
#include "platform/win/kernel/profile_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

namespace {

// The first control character of a text (a byte below 32, or 127) that would reach the
// configuration and every terminal that shows it; nothing when there is none.
std::optional<unsigned char> ControlCharacterIn(const std::string& text) {
    // The cast matters where char is signed: a letter above 0x7F would otherwise be negative and
    // pass for a control character.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return static_cast<unsigned char>(c);
    return std::nullopt;
}

std::string ControlCharacterRefusal(unsigned char c) {
    // Room for "0x", two hexadecimal digits and the closing NUL; a tab gives 0x09.
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", c);
    return std::string("a group name holds no control character, as ") + code;
}

constexpr int maxChangers = scsiIdCount - 1;
// The longest name a NetWare file server can have.
constexpr size_t maxServerName = 47;
// How many of the nearest type names a refusal of an unknown one offers.
constexpr size_t nearestTypeCount = 3;

std::string Upper(std::string text) {
    // toupper takes an unsigned char value or EOF, so a negative char must be cast before the
    // call.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Accepts one to five digits without sign or blanks. The limit on the length keeps std::stoi from
// overflowing, so callers test with this before they convert.
bool IsNumber(const std::string& text) {
    if (text.empty() || text.size() > 5)
        return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// The edits that make a into b, letter case ignored.
size_t Distance(const std::string& a, const std::string& b) {
    // One row of the edit distance table is kept: row[j] is the cost of turning the part of a read
    // so far into the first j letters of b. It starts with the cost from an empty text, j
    // insertions.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // row[j] still holds the value of the row before; it is saved because the next column
            // needs it as its diagonal once it is overwritten.
            const size_t above = row[j];
            const bool same = std::toupper(static_cast<unsigned char>(a[i - 1])) ==
                              std::toupper(static_cast<unsigned char>(b[j - 1]));
            // The three choices are deleting a letter of a, inserting one of b, and replacing or
            // keeping one. For "AB" and "B" the row goes from 0 1 to 1 1 and then 2 1, so the
            // distance is 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// "\"A\", \"B\" or \"C\"": the type names nearest to name, nearest first.
std::string NearestTypeNames(const std::string& name) {
    std::vector<std::string> names = ModelNames();
    // The stable sort keeps names at the same distance in the order of ModelNames, so the same
    // mistake gets the same suggestions.
    std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return Distance(name, a) < Distance(name, b);
    });
    std::string text;
    for (size_t i = 0; i < nearestTypeCount && i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == nearestTypeCount ? " or " : ", ";
        text += "\"" + names[i] + "\"";
    }
    return text;
}

// The keys a changer section may hold.
std::vector<std::string> ChangerKeys() {
    return KeysOfSection("Changer");
}

// Turns the listed lines of one response file into a ResponseFile. CheckForm goes over all lines
// first; the Read functions then look values up by section and key and can count on known names
// and no duplicates. The first failure ends the reading and leaves its message in error.
class Reader {
public:
    // Keeps references to both arguments, so the shown name and the listing must outlive the
    // reader.
    Reader(const std::string& path, const std::vector<win::ProfileLine>& lines)
        : path(path), lines(lines) {}

    // The server the command line names: the Servers key may be left out.
    bool serverGiven = false;

    bool Read(ResponseFile& file);
    std::string error;

private:
    // Returns false in every case, so a check can record its message and give up in one return
    // statement. The message reads "NAME:12: reason".
    bool Fail(int line, const std::string& reason) {
        error = path + ":" + std::to_string(line) + ": " + reason;
        return false;
    }
    bool CheckForm();
    // The line of a key in a section, or 0.
    int LineOf(const std::string& section, const std::string& key) const;
    int SectionLine(const std::string& section) const;
    bool Has(const std::string& section, const std::string& key) const {
        return LineOf(section, key) != 0;
    }
    // The whole value, however long: read from the listing, never through a buffer.
    std::string Value(const std::string& section, const std::string& key) const {
        // An absent key and an empty value both give an empty text; Has tells them apart. The
        // first match is the sole one, since CheckForm refuses a key given twice.
        for (const win::ProfileLine& line : lines) {
            if (line.kind == win::ProfileLine::Kind::Key && Upper(line.section) == Upper(section) &&
                Upper(line.name) == Upper(key))
                return line.value;
        }
        return "";
    }
    // Expects the key to be present: an absent one reads as an empty text and is refused as
    // neither Yes nor No. Callers ask Has first.
    bool YesNo(const std::string& section, const std::string& key, bool& answer);
    // Accepts an absent key and then leaves id as it was, so callers need not ask Has.
    bool ScsiId(const std::string& section, const std::string& key, std::optional<uint8_t>& id);
    bool ReadSetup(ResponseFile& file);
    bool ReadChanger(const std::string& section, ChangerSpec& changer);
    bool ReadAnswers(ResponseFile& file);
    bool ReadGroupDrives(ResponseFile& file);

    const std::string& path;
    const std::vector<win::ProfileLine>& lines;
    // Number of the last line CheckForm looked at; ReadSetup uses it to place the complaint about
    // a missing Servers key.
    int lastLine = 0;
};

int Reader::LineOf(const std::string& section, const std::string& key) const {
    for (const win::ProfileLine& line : lines) {
        if (line.kind == win::ProfileLine::Kind::Key && win::EqualNoCase(line.section, section) &&
            win::EqualNoCase(line.name, key))
            return line.number;
    }
    return 0;
}

int Reader::SectionLine(const std::string& section) const {
    for (const win::ProfileLine& line : lines) {
        if (line.kind == win::ProfileLine::Kind::Section && win::EqualNoCase(line.name, section))
            return line.number;
    }
    return 0;
}

bool Reader::CheckForm() {
    // The sets hold upper-case names, matching section and name in the loop below; the comparisons
    // there are exact, so both sides must be folded the same way.
    std::set<std::string> sections;
    std::set<std::string> keys;
    std::set<std::string> changerKeys;
    for (const std::string& key : ChangerKeys())
        changerKeys.insert(Upper(key));
    std::set<std::string> setupKeys;
    for (const std::string& key : KeysOfSection("Setup"))
        setupKeys.insert(Upper(key));
    const std::set<std::string> answerKeys = [] {
        std::set<std::string> names;
        for (const auto& [id, name] : AnswerKeys())
            names.insert(Upper(name));
        return names;
    }();
    // Changer sections accepted so far. The next one must carry this count plus one, so the
    // numbers run from 1 without a gap.
    int changers = 0;
    for (const win::ProfileLine& line : lines) {
        lastLine = line.number;
        const std::string section = Upper(line.section);
        const std::string name = Upper(line.name);
        if (line.kind == win::ProfileLine::Kind::Other)
            return Fail(line.number, "not a section, a key or a comment");
        // A NUL would cut the value for every later reader of the file without a word.
        if (line.name.find('\0') != std::string::npos || line.value.find('\0') != std::string::npos)
            return Fail(line.number, "a NUL byte in the line");
        if (line.kind == win::ProfileLine::Kind::Section) {
            if (!sections.insert(name).second)
                return Fail(line.number, "section [" + line.name + "] given twice");
            if (name == "SETUP" || name == "ANSWERS" || name == "GROUPDRIVES")
                continue;
            // After [Changer1] the count is 1 and CHANGER2 is the name accepted next.
            if (name == "CHANGER" + std::to_string(changers + 1) && changers < maxChangers) {
                ++changers;
                continue;
            }
            // The number is the expected one here, so the section can have failed the test above
            // through the limit alone.
            if (name == "CHANGER" + std::to_string(changers + 1))
                return Fail(line.number, "section [" + line.name + "]: at most " +
                                             std::to_string(maxChangers) +
                                             " changers, since one SCSI id stays free for the "
                                             "adapter card");
            // Catches a skipped number, such as [Changer3] right after [Changer1], and a different
            // spelling such as [Changer02].
            if (name.rfind("CHANGER", 0) == 0)
                return Fail(line.number, "section [" + line.name +
                                             "] out of order: expected [Changer" +
                                             std::to_string(changers + 1) + "]");
            return Fail(line.number, "unknown section [" + line.name + "]");
        }
        if (line.section.empty())
            return Fail(line.number, "key " + line.name + " outside a section");
        // The line break between the two parts keeps section AB with key C distinct from section A
        // with key BC.
        if (!keys.insert(section + "\n" + name).second)
            return Fail(line.number, "key " + line.name + " given twice");
        // The last case stands for the changer sections, since a section of another name has
        // already been refused. The keys of GroupDrives are group names chosen by the user, so
        // none is unknown; ReadGroupDrives checks their characters.
        const bool known = section == "SETUP"         ? setupKeys.count(name) != 0
                           : section == "ANSWERS"     ? answerKeys.count(name) != 0
                           : section == "GROUPDRIVES" ? true
                                                      : changerKeys.count(name) != 0;
        if (!known)
            return Fail(line.number, "unknown key " + line.name + " in [" + line.section + "]");
    }
    return true;
}

bool Reader::YesNo(const std::string& section, const std::string& key, bool& answer) {
    const std::string value = Upper(Value(section, key));
    if (value == "YES" || value == "NO") {
        answer = value == "YES";
        return true;
    }
    return Fail(LineOf(section, key), key + " must be Yes or No");
}

bool Reader::ScsiId(const std::string& section, const std::string& key,
                    std::optional<uint8_t>& id) {
    if (!Has(section, key))
        return true;
    const std::string value = Value(section, key);
    // Exactly one digit is accepted, so "07" and an empty value are refused as well.
    if (value.size() != 1 || value[0] < '0' || value[0] >= '0' + scsiIdCount)
        return Fail(LineOf(section, key), key + " must be a SCSI id 0 to 7");
    id = static_cast<uint8_t>(value[0] - '0');
    return true;
}

bool Reader::ReadSetup(ResponseFile& file) {
    // With a server from the command line the key may be missing, but one that is present is still
    // checked below. Without a [Setup] section the error points one past the last line listed.
    if (!serverGiven && !Has("Setup", "Servers"))
        return Fail(SectionLine("Setup") ? SectionLine("Setup") : lastLine + 1,
                    "no Servers key in [Setup]");
    const std::string servers = Value("Setup", "Servers");
    if (servers == "*") {
        file.allServers = true;
    } else if (Has("Setup", "Servers")) {
        std::string name;
        // The loop runs one step past the end so that the last name is handled like one before a
        // comma. "A, B" gives A and B; "A,,B", "A," and an empty value are refused for their empty
        // name.
        for (size_t i = 0; i <= servers.size(); ++i) {
            if (i == servers.size() || servers[i] == ',') {
                const size_t first = name.find_first_not_of(" \t");
                const size_t last = name.find_last_not_of(" \t");
                if (first == std::string::npos)
                    return Fail(LineOf("Setup", "Servers"), "an empty server name in Servers");
                // Blanks around the name are dropped before the length is checked, so they do not
                // count towards the limit.
                const std::string server = name.substr(first, last - first + 1);
                if (server.size() > maxServerName)
                    return Fail(LineOf("Setup", "Servers"),
                                "the server name " + server.substr(0, maxServerName) +
                                    "... is longer than " + std::to_string(maxServerName) +
                                    " characters, the most a file server's name has");
                file.servers.push_back(Upper(server));
                name.clear();
            } else {
                name += servers[i];
            }
        }
    }
    if (Has("Setup", "Clear") && !YesNo("Setup", "Clear", file.clearChangers))
        return false;
    return true;
}

bool Reader::ReadChanger(const std::string& section, ChangerSpec& changer) {
    // A section without any keys is accepted and leaves the changer as it was constructed. Read
    // still appends it, so the changers after it keep their places.
    if (!Has(section, "Type")) {
        for (const std::string& key : ChangerKeys()) {
            if (Has(section, key))
                return Fail(LineOf(section, key), key + " given for a changer without a Type");
        }
        return true;
    }
    const std::string typeName = Value(section, "Type");
    const std::vector<std::string> names = ModelNames();
    // Like every other name in the file, the type is matched without regard to case.
    for (size_t i = 0; i < names.size(); ++i) {
        // Type numbers start at 1, one above the position in ModelNames, which leaves 0 to mean
        // that no name matched.
        if (Upper(names[i]) == Upper(typeName))
            changer.typeIndex = static_cast<int16_t>(i + 1);
    }
    if (changer.typeIndex == 0)
        return Fail(LineOf(section, "Type"), "unknown changer type \"" + typeName +
                                                 "\"; the nearest are " +
                                                 NearestTypeNames(typeName));
    // The limits on drives and slots below come from this entry, so the type has to be settled
    // before them.
    const ChangerType& type = changerTypes[changer.typeIndex];
    bool cleaning = false;
    if (Has(section, "Cleaning") && !YesNo(section, "Cleaning", cleaning))
        return false;
    changer.cleaningTape = cleaning ? 1 : 0;
    if (!ScsiId(section, "ScsiId", changer.scsiId))
        return false;
    // Without a Drives key the rows are checked against the type's maximum, and driveCount is left
    // untouched.
    int16_t drives = type.maxDrives;
    if (Has(section, "Drives")) {
        const std::string value = Value(section, "Drives");
        // IsNumber comes first because std::stoi throws on a text that does not start with a
        // number.
        if (!IsNumber(value) || std::stoi(value) < type.minDrives ||
            std::stoi(value) > type.maxDrives)
            return Fail(LineOf(section, "Drives"),
                        "Drives must be " +
                            (type.minDrives == type.maxDrives
                                 ? std::to_string(type.maxDrives)
                                 : std::to_string(type.minDrives) + " to " +
                                       std::to_string(type.maxDrives)) +
                            " for this type");
        drives = static_cast<int16_t>(std::stoi(value));
        changer.driveCount = drives;
    }
    for (int row = 0; row < driveRowCount; ++row) {
        const std::string prefix = "Drive" + std::to_string(row + 1);
        ChangerSpec::Drive& drive = changer.drives[row];
        // Rows beyond the drive count must stay empty: with Drives=2 a Drive3Group key is refused
        // instead of being silently dropped.
        if (row >= drives) {
            for (const char* key : {"ScsiId", "Group", "Slots"}) {
                if (Has(section, prefix + key))
                    return Fail(LineOf(section, prefix + key),
                                prefix + key + " given for a changer of " + std::to_string(drives) +
                                    " drives");
            }
            continue;
        }
        if (!ScsiId(section, prefix + "ScsiId", drive.scsiId))
            return false;
        drive.groupName = Value(section, prefix + "Group");
        // Tested ahead of the general rule for names so that the message can give the byte's code,
        // which could not be seen in the text itself.
        if (const std::optional<unsigned char> c = ControlCharacterIn(drive.groupName))
            return Fail(LineOf(section, prefix + "Group"), ControlCharacterRefusal(*c));
        if (!IsTypableGroupName(drive.groupName))
            return Fail(LineOf(section, prefix + "Group"),
                        "a group name has at most 8 characters and none of \" ./*-;\"");
        if (!Has(section, prefix + "Slots"))
            continue;
        const int line = LineOf(section, prefix + "Slots");
        // Only a type that can have several drives has slots to divide among them. The test is on
        // the type's maximum, not on the Drives value.
        if (type.maxDrives <= 1)
            return Fail(line, "this type serves all slots with its one drive: no Slots");
        const std::string value = Value(section, prefix + "Slots");
        const size_t dash = value.find('-');
        // Without a dash both parts stay empty and fail IsNumber. "3-7" splits into 3 and 7, while
        // "3--7" leaves "-7" for the end and is refused for its sign.
        const std::string begin = dash == std::string::npos ? "" : value.substr(0, dash);
        const std::string end = dash == std::string::npos ? "" : value.substr(dash + 1);
        if (!IsNumber(begin) || !IsNumber(end) || std::stoi(begin) < 1 ||
            std::stoi(begin) > type.slotCount || std::stoi(end) < 1 ||
            std::stoi(end) > type.slotCount)
            return Fail(line, "Slots must be FIRST-LAST, each 1 to " +
                                  std::to_string(type.slotCount) + " for this type");
        DriveRow slots;
        // The conversion cannot lose anything: both numbers were found to lie between 1 and the
        // type's slot count.
        slots.beginSlot = static_cast<int16_t>(std::stoi(begin));
        slots.endSlot = static_cast<int16_t>(std::stoi(end));
        drive.slots = slots;
    }
    return true;
}

bool Reader::ReadAnswers(ResponseFile& file) {
    for (const auto& [id, name] : AnswerKeys()) {
        bool answer = false;
        if (!Has("Answers", name))
            continue;
        if (!YesNo("Answers", name, answer))
            return false;
        // Questions the file leaves out get no entry, which lets ResponsePrompter tell an
        // unanswered question from one answered No.
        file.answers[id] = answer;
    }
    return true;
}

bool Reader::ReadGroupDrives(ResponseFile& file) {
    for (const win::ProfileLine& line : lines) {
        if (line.kind != win::ProfileLine::Kind::Key || Upper(line.section) != "GROUPDRIVES")
            continue;
        if (const std::optional<unsigned char> c = ControlCharacterIn(line.name))
            return Fail(line.number, ControlCharacterRefusal(*c));
        const std::string ids = Value("GroupDrives", line.name);
        // insert reports whether the digit is new, so "01" passes while "011" and "08" are
        // refused. An empty value passes too and means that the group gets no drives.
        std::set<char> seen;
        for (char c : ids) {
            if (c < '0' || c >= '0' + scsiIdCount || !seen.insert(c).second)
                return Fail(line.number, "the drives of a group are distinct SCSI ids 0 to 7, "
                                         "as in 01");
        }
        // The name is stored as it was written; AskDriveIds finds it without regard to case.
        file.groupDrives[line.name] = ids;
    }
    return true;
}

bool Reader::Read(ResponseFile& file) {
    // CheckForm must run first, since the other functions rely on what it rules out. The chain
    // stops at the first failure, so error holds the first problem met.
    if (!CheckForm() || !ReadSetup(file) || !ReadAnswers(file) || !ReadGroupDrives(file))
        return false;
    for (int n = 1; n <= maxChangers; ++n) {
        const std::string section = "Changer" + std::to_string(n);
        // CheckForm has made sure that the numbers have no gap, so the first missing section is
        // the end of the list.
        if (!SectionLine(section))
            break;
        // A fresh object for each section: ReadChanger writes just what the keys give and takes a
        // typeIndex of 0 as no match.
        ChangerSpec changer;
        if (!ReadChanger(section, changer))
            return false;
        file.changers.push_back(changer);
    }
    return true;
}

constexpr const char* standardInputName = "standard input";

// The response file piped in, read whole (up to the limit of a text file).
std::optional<std::vector<win::ProfileLine>> ReadStandardInput(std::string& failure) {
    std::string text;
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        text.append(buffer, count);
        // Checked after each block, so an endless input is given up at most one buffer past the
        // limit. Input of exactly the limit is accepted.
        if (text.size() > win::kTextFileLimit) {
            failure = "it is larger than " + std::to_string(win::kTextFileLimit) + " bytes";
            return std::nullopt;
        }
    }
    // fread returns 0 at the end of the input as well as on an error; without this test a failed
    // read would pass for a complete, shorter file.
    if (std::ferror(stdin)) {
        failure = std::strerror(errno);
        return std::nullopt;
    }
    return win::ListProfileLines(text);
}

} // namespace

// On false, error holds the message, and file may already hold part of the values, since the
// reader fills it as it goes; a caller should not use it then.
bool ReadResponseFile(const std::string& path, ResponseFile& file, std::string& error,
                      const std::string& shownName, const std::string& server) {
    const bool piped = path == "-";
    // The mixed operands make this a new string, which the reference keeps alive to the end of the
    // function, as the reader needs. The name "standard input" takes precedence over shownName.
    const std::string& shown = piped ? standardInputName : shownName.empty() ? path : shownName;
    std::string failure;
    const std::optional<std::vector<win::ProfileLine>> lines =
        piped ? ReadStandardInput(failure) : win::ListPrivateProfile(path, &failure);
    if (!lines) {
        error = shown + ": cannot be read: " + failure;
        return false;
    }
    Reader reader(shown, *lines);
    // Has to be set before Read, where ReadSetup decides by it whether a missing Servers key is an
    // error.
    reader.serverGiven = !server.empty();
    if (!reader.Read(file)) {
        error = reader.error;
        return false;
    }
    // The command line's server replaces the file's whole choice, so allServers is reset too; a
    // "*" in the file would otherwise still stand beside the one name. The name is put in upper
    // case like those from the file.
    if (!server.empty()) {
        file.allServers = false;
        file.servers = {Upper(server)};
    }
    return true;
}
