// Workstation file parser.
#include "platform/netware/workstation_file.h"

#include "platform/netware/network_path.h"
#include "platform/win/kernel/blanks.h"

#include <algorithm>
#include <charconv>

namespace netware {
namespace {

// A ';' at the start or after a blank begins a comment; one inside a word is kept.
std::string_view StripComment(std::string_view line) {
    // The first such ';' ends the line. In "SALES=net;1 ; main" the first ';' follows 't' and
    // stays, the second follows a blank, so "SALES=net;1 " is left and the caller trims the last
    // blank.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ';' && (i == 0 || win::IsBlank(line[i - 1])))
            return line.substr(0, i);
    }
    return line;
}

// Splits at CR LF, LF or CR.
std::vector<std::string_view> SplitLines(std::string_view text) {
    // The pieces are views into text, which must therefore outlive them.
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            // CR LF counts as one break. Taken as two, it would add an empty line and every later
            // error would name too high a line number.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // A last line without a break still counts, while a break at the very end adds no empty line:
    // "a\nb" and "a\nb\n" both give two lines.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Takes a drive number from 1 to 26, so 6 gives "F:". Callers rule out 0 first.
std::string DriveName(int drive) {
    return std::string(1, static_cast<char>('A' + drive - 1)) + ":";
}

// "F" or "F:", either case; 0 when it is no drive letter.
int DriveFromText(std::string_view text) {
    // Only a colon in second place is dropped, so "F:\" keeps its three characters and is refused
    // below.
    if (text.size() == 2 && text[1] == ':')
        text.remove_suffix(1);
    if (text.size() != 1)
        return 0;
    char c = text[0];
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 1;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 1;
    return 0;
}

// The order after None must match the names array in ParseSection, which turns an index into a
// Section by adding 1.
enum class Section { None, Workstation, Servers, Drives };

// Works in two passes: each line is checked and stored as it comes, then CrossCheck resolves the
// names that lines use for one another. The state builds up in the members and Parse moves the
// result out, so one Parser serves one text.
class Parser {
public:
    explicit Parser(WorkstationFileError& error) : error(error) {}

    std::optional<WorkstationFile> Parse(std::string_view text) {
        std::vector<std::string_view> lines = SplitLines(text);
        for (size_t i = 0; i < lines.size(); ++i) {
            // Counts from 1 and includes empty and comment lines, so that it matches what an
            // editor shows.
            lineNumber = static_cast<int>(i) + 1;
            if (!ParseLine(lines[i]))
                return std::nullopt;
        }
        if (!CrossCheck())
            return std::nullopt;
        // A member is not moved by a plain return, so without std::move the whole result would be
        // copied.
        return std::move(file);
    }

private:
    // Always returns false, so that a check can report and leave in one statement. CrossCheck
    // passes the line itself, because lineNumber then stands at the last line of the text.
    bool Fail(int line, std::string message) {
        error.line = line;
        error.message = std::move(message);
        return false;
    }
    bool Fail(std::string message) { return Fail(lineNumber, std::move(message)); }

    bool ParseLine(std::string_view raw) {
        // Tested on the raw line, so a NUL inside a comment is refused as well.
        if (raw.find('\0') != std::string_view::npos)
            return Fail("a NUL byte in the line");
        std::string_view line = win::TrimBlanks(StripComment(raw));
        if (line.empty())
            return true;
        if (line.front() == '[')
            return ParseSection(line);
        // The first '=' divides the line, so a value may hold more of them: "SALES=a=b" has the
        // key "SALES" and the value "a=b".
        size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return Fail("expected [SECTION], KEY=VALUE or a comment, found " + Quoted(line));
        std::string_view key = win::TrimBlanks(line.substr(0, equals));
        std::string_view value = win::TrimBlanks(line.substr(equals + 1));
        if (key.empty())
            return Fail("a value without a key");
        switch (section) {
        case Section::None:
            return Fail("key " + Quoted(key) + " before the first section");
        case Section::Workstation:
            return ParseWorkstationKey(key, value);
        case Section::Servers:
            return ParseServer(key, value);
        case Section::Drives:
            return ParseDrive(key, value);
        }
        return true;
    }

    bool ParseSection(std::string_view line) {
        size_t close = line.find(']');
        if (close == std::string_view::npos)
            return Fail("section header without ']'");
        // Comments are already gone here, so "[Drives] ; local" passes. In "[Drives];local" the
        // ';' follows no blank, remains as text and is an error.
        if (!win::TrimBlanks(line.substr(close + 1)).empty())
            return Fail("text after the section header");
        std::string_view name = win::TrimBlanks(line.substr(1, close - 1));
        static constexpr std::string_view names[] = {"Workstation", "Servers", "Drives"};
        for (size_t i = 0; i < std::size(names); ++i) {
            if (EqualNoCase(name, names[i])) {
                // Sections may come in any order, but each only once, even if the first one was
                // empty.
                if (seen[i])
                    return Fail("section [" + std::string(names[i]) + "] given twice");
                seen[i] = true;
                section = static_cast<Section>(i + 1);
                return true;
            }
        }
        return Fail("unknown section [" + std::string(name) +
                    "]; expected [Workstation], [Servers] or [Drives]");
    }

    bool ParseWorkstationKey(std::string_view key, std::string_view value) {
        // The positions matter: the tests on which below, the size of keyLines and the use of
        // keyLines[1] in CrossCheck all rely on them. A new key goes at the end and needs a branch
        // of its own and a larger keyLines.
        static constexpr std::string_view keys[] = {"DefaultServer", "Attached", "CurrentDrive",
                                                    "SemaphoreLease", "ConfigPreview"};
        size_t which = std::size(keys);
        for (size_t i = 0; i < std::size(keys); ++i) {
            if (EqualNoCase(key, keys[i]))
                which = i;
        }
        if (which == std::size(keys))
            return Fail("unknown key " + Quoted(key) +
                        " in [Workstation]; expected DefaultServer, Attached, CurrentDrive, "
                        "SemaphoreLease or ConfigPreview");
        // Lines count from 1, so 0 means the key has not been seen. A key given with an empty
        // value counts as seen.
        if (keyLines[which] != 0)
            return Fail("key " + std::string(keys[which]) + " given twice");
        keyLines[which] = lineNumber;
        if (which == 0) {
            // Kept as typed for now, since [Servers] may not have been read yet. An empty value
            // means no default server.
            file.defaultServer = std::string(value);
            file.defaultServerLine = lineNumber;
        } else if (which == 1) {
            // Empty entries are passed over, so "SALES,,ENG," gives SALES and ENG.
            while (!value.empty()) {
                size_t comma = value.find(',');
                std::string_view name = win::TrimBlanks(value.substr(0, comma));
                if (!name.empty())
                    attachedNames.emplace_back(name);
                value =
                    comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
            }
        } else if (which == 4) {
            if (!EqualNoCase(value, "Yes") && !EqualNoCase(value, "No"))
                return Fail("ConfigPreview must be Yes or No, found " + Quoted(value));
            file.configPreview = EqualNoCase(value, "Yes");
        } else if (which == 3) {
            long long seconds = 0;
            auto [end, failed] =
                std::from_chars(value.data(), value.data() + value.size(), seconds);
            // from_chars stops at the first character that is no digit, so the test on end is what
            // refuses "60s". A number too large for long long comes back as an error in failed.
            if (value.empty() || failed != std::errc() || end != value.data() + value.size() ||
                seconds < 1 || seconds > 86400)
                return Fail("SemaphoreLease must be a number of seconds from 1 to 86400, found " +
                            Quoted(value));
            file.semaphoreLease = seconds;
        } else {
            // An empty value gives 0 and is refused here, so a file without a current drive must
            // leave the key out.
            file.currentDrive = DriveFromText(value);
            file.currentDriveLine = lineNumber;
            if (file.currentDrive == 0)
                return Fail("CurrentDrive must be a drive letter A to Z, found " + Quoted(value));
        }
        return true;
    }

    bool ParseServer(std::string_view name, std::string_view folder) {
        if (!IsValidServerName(name))
            return Fail("invalid server name " + Quoted(name) +
                        " (1 to 47 characters, no blanks and none of / \\ : * ? , ; [ ] =)");
        // The lookup ignores case, so "sales" after "SALES" is a duplicate.
        if (FindServer(name))
            return Fail("server " + std::string(name) + " given twice");
        if (folder.empty())
            return Fail("server " + std::string(name) + " has no folder");
        file.servers.push_back({std::string(name), std::string(folder), lineNumber});
        return true;
    }

    bool ParseDrive(std::string_view key, std::string_view value) {
        DriveLine drive;
        drive.drive = DriveFromText(key);
        drive.line = lineNumber;
        if (drive.drive == 0)
            return Fail("invalid drive letter " + Quoted(key));
        // Numbers are compared, not text, so "f" and "F:" are the same drive.
        for (const DriveLine& other : file.drives) {
            if (other.drive == drive.drive)
                return Fail("drive " + DriveName(drive.drive) + " given twice");
        }
        // Only the first word is taken as the type, so a folder may contain blanks: "removable
        // disk one" gives the folder "disk one". Without any blank the whole value is the type,
        // and "fixed" alone fails for want of a folder.
        size_t blank = value.find_first_of(" \t");
        std::string_view type = value.substr(0, blank);
        bool removable = EqualNoCase(type, "removable");
        if (removable || EqualNoCase(type, "fixed")) {
            drive.kind = removable ? DriveLineKind::Removable : DriveLineKind::Fixed;
            drive.folder =
                blank == std::string_view::npos ? "" : win::TrimBlanks(value.substr(blank));
            if (drive.folder.empty())
                return Fail("drive " + DriveName(drive.drive) + " has no folder");
        } else {
            // Any other first word makes the whole value a network path. It must name its server,
            // as there is no fallback to the default one.
            std::optional<NetworkPath> path = SplitNetworkPath(value);
            if (!path || path->server.empty())
                return Fail("drive " + DriveName(drive.drive) +
                            " must be \"removable FOLDER\", \"fixed FOLDER\" or "
                            "SERVER/VOLUME:\\DIRECTORY, found " +
                            Quoted(value));
            if (path->volume.find_first_of("/\\") != std::string::npos)
                return Fail("invalid volume name " + Quoted(path->volume));
            // The split result serves only as a check; the directory is stored as written.
            if (!SplitDirectory(path->directory))
                return Fail("the directory of drive " + DriveName(drive.drive) +
                            " leaves its volume or holds a ':'");
            drive.kind = DriveLineKind::Remote;
            drive.server = std::move(path->server);
            drive.volume = std::move(path->volume);
            drive.directory = std::move(path->directory);
        }
        file.drives.push_back(std::move(drive));
        return true;
    }

    const ServerLine* FindServer(std::string_view name) const {
        // The pointer returned leads into file.servers and would dangle after another push_back
        // there. CrossCheck can keep it because all lines have been read by then.
        for (const ServerLine& server : file.servers) {
            if (EqualNoCase(server.name, name))
                return &server;
        }
        return nullptr;
    }

    bool IsAttached(std::string_view name) const {
        return std::any_of(
            file.attached.begin(), file.attached.end(),
            [&](const std::string& attached) { return EqualNoCase(attached, name); });
    }

    void Attach(const std::string& name) {
        // Keeps the list free of duplicates and in order of first mention. With
        // DefaultServer=SALES and Attached=eng,sales it becomes SALES, ENG, in the spelling of
        // [Servers].
        if (!IsAttached(name))
            file.attached.push_back(name);
    }

    // Names that must refer to [Servers] lines, which may come later in the file.
    bool CrossCheck() {
        // The default server is attached first, then the listed ones, and only then are drives
        // checked: a drive on the default server needs no entry under Attached.
        if (!file.defaultServer.empty()) {
            const ServerLine* server = FindServer(file.defaultServer);
            if (!server)
                return Fail(file.defaultServerLine, "the default server " + file.defaultServer +
                                                        " is not listed in [Servers]");
            file.defaultServer = server->name;
            Attach(server->name);
        }
        for (const std::string& name : attachedNames) {
            const ServerLine* server = FindServer(name);
            // The names carry no line of their own, so the line of the Attached key is reported.
            if (!server)
                return Fail(keyLines[1],
                            "the attached server " + name + " is not listed in [Servers]");
            Attach(server->name);
        }
        for (DriveLine& drive : file.drives) {
            if (drive.kind != DriveLineKind::Remote)
                continue;
            const ServerLine* server = FindServer(drive.server);
            if (!server)
                return Fail(drive.line, "drive " + DriveName(drive.drive) + " is on server " +
                                            drive.server + ", which is not listed in [Servers]");
            if (!IsAttached(server->name))
                return Fail(drive.line, "drive " + DriveName(drive.drive) + " is on server " +
                                            server->name + ", which is not attached");
            // Replaces the typed spelling with that of [Servers], as was done for the default
            // server.
            drive.server = server->name;
        }
        // C: is there without a [Drives] line: the host's root folder.
        if (file.currentDrive != 0 && file.currentDrive != 3 &&
            std::none_of(file.drives.begin(), file.drives.end(),
                         [&](const DriveLine& drive) { return drive.drive == file.currentDrive; }))
            return Fail(file.currentDriveLine, "the current drive " + DriveName(file.currentDrive) +
                                                   " is not listed in [Drives]");
        return true;
    }

    WorkstationFileError& error;
    WorkstationFile file;
    Section section = Section::None;
    // Indexed like the names array in ParseSection, one less than the Section value.
    bool seen[3] = {};
    int keyLines[5] = {};
    // Names as typed, held back until CrossCheck can look them up.
    std::vector<std::string> attachedNames;
    int lineNumber = 0;
};

} // namespace

std::optional<WorkstationFile> ParseWorkstationFile(std::string_view text,
                                                    WorkstationFileError& error) {
    // The result owns its strings, so text may go away afterwards. On success error is left
    // untouched.
    return Parser(error).Parse(text);
}

} // namespace netware
