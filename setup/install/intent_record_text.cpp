// The intent record's text.
#include "setup/install/intent_record_text.h"

#include <map>

namespace {

// Turns an intent record into profile text and back, and works out the folder and temporary names
// that go with its files. The writer lists the files as sections File1, File2 and so on in vector
// order, and the parser looks them up by number, so the order survives the round trip. Parsing
// first splits the text into a map of sections, then checks each key, and one bad key refuses the
// whole record. An absent file is an empty digest in memory and the word below in the text, so
// both directions must use the same word.
const char* const noFile = "none";

using Section = std::map<std::string, std::string>;

// The sections of profile text by name, each with its keys (names as written).
std::map<std::string, Section> Sections(const std::string& text) {
    // A map keeps its elements in place as others are added, so current stays valid while later
    // sections are inserted.
    std::map<std::string, Section> sections;
    Section* current = nullptr;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end;
        // Skips the whole run of line ends, so CR LF counts as one break and blank lines vanish.
        while (at < text.size() && (text[at] == '\r' || text[at] == '\n'))
            ++at;
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            // A header met again goes on filling the same section. A line of just [] is too short
            // to be a header and, having no equals sign, is dropped.
            current = &sections[line.substr(1, line.size() - 2)];
        } else if (const size_t equals = line.find('='); current && equals != std::string::npos) {
            // Splits at the first equals sign, so a value may hold more of them. emplace keeps the
            // first value of a repeated key, and keys before any header are dropped.
            current->emplace(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    return sections;
}

} // namespace

std::string IntentRecordText(const IntentRecord& record) {
    std::string text = "[Config]\r\nServer=" + record.server + "\r\nRun=" +
                       (record.run == IntentRecord::Run::Restore ? "Restore" : "Config") + "\r\n";
    if (!record.workstation.empty())
        text += "Workstation=" + record.workstation + "\r\n";
    if (!record.started.empty())
        text += "Started=" + record.started + "\r\n";
    text += "Files=" + std::to_string(record.files.size()) + "\r\n";
    for (size_t i = 0; i < record.files.size(); ++i) {
        const RecordFile& file = record.files[i];
        const bool backup = file.kind == RecordFile::Kind::Backup;
        text += "[File" + std::to_string(i + 1) + "]\r\nPath=" + file.path +
                "\r\nKind=" + (backup ? "backup" : "installed") + "\r\n";
        // A backup gets neither Old nor Saved; the parser asks for them only of an installed file.
        if (!backup)
            text +=
                "Old=" + (file.oldDigest.empty() ? std::string(noFile) : file.oldDigest) + "\r\n";
        text += "New=" + (file.Removal() ? std::string(noFile) : file.newDigest) +
                "\r\nStaged=" + file.staged + "\r\n";
        if (!backup)
            text += "Saved=" + file.saved + "\r\n";
    }
    return text;
}

std::optional<IntentRecord> ParseIntentRecord(const std::string& text) {
    const std::map<std::string, Section> sections = Sections(text);
    auto config = sections.find("Config");
    if (config == sections.end() || !config->second.count("Files"))
        return std::nullopt;
    IntentRecord record;
    record.server = config->second.count("Server") ? config->second.at("Server") : "";
    if (const auto run = config->second.find("Run"); run != config->second.end()) {
        if (run->second != "Config" && run->second != "Restore")
            return std::nullopt;
        record.run =
            run->second == "Restore" ? IntentRecord::Run::Restore : IntentRecord::Run::Config;
    }
    for (const auto& [key, field] :
         {std::pair{"Workstation", &record.workstation}, std::pair{"Started", &record.started}})
        if (const auto value = config->second.find(key); value != config->second.end())
            *field = value->second.substr(0, 64);
    const std::string& count = config->second.at("Files");
    // At most three digits, so stoi can neither throw nor overflow. A count of 0 gives a record
    // with no files, and sections numbered above the count are not looked at.
    if (count.empty() || count.size() > 3 || count.find_first_not_of("0123456789") != count.npos)
        return std::nullopt;
    for (int i = 1; i <= std::stoi(count); ++i) {
        auto found = sections.find("File" + std::to_string(i));
        if (found == sections.end())
            return std::nullopt;
        const Section& keys = found->second;
        auto value = [&keys](const char* key) -> std::optional<std::string> {
            auto it = keys.find(key);
            return it == keys.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        RecordFile file;
        const std::optional<std::string> kind = value("Kind");
        if (!kind || (*kind != "backup" && *kind != "installed"))
            return std::nullopt;
        file.kind = *kind == "backup" ? RecordFile::Kind::Backup : RecordFile::Kind::Installed;
        const std::optional<std::string> path = value("Path");
        const std::optional<std::string> digest = value("New");
        const std::optional<std::string> staged = value("Staged");
        const bool removal =
            file.kind == RecordFile::Kind::Installed && digest && *digest == noFile;
        // Staged must be empty for a removal and filled otherwise. Separators and colons are
        // refused because StagedPath appends the name to the file's folder.
        if (!path || path->empty() || !digest || !staged || staged->empty() != removal ||
            staged->find_first_of("\\/:") != std::string::npos || digest->empty())
            return std::nullopt;
        file.path = *path;
        // Back to the empty digest, which is what makes Removal() true for the parsed file.
        file.newDigest = removal ? "" : *digest;
        file.staged = *staged;
        if (file.kind == RecordFile::Kind::Installed) {
            const std::optional<std::string> old = value("Old");
            const std::optional<std::string> saved = value("Saved");
            // Both keys must be there, though Saved may be empty when no old bytes are kept.
            if (!old || !saved)
                return std::nullopt;
            file.oldDigest = *old == noFile ? "" : *old;
            file.saved = *saved;
        }
        record.files.push_back(std::move(file));
    }
    return record;
}

std::string FolderOfServerPath(const std::string& path) {
    const size_t at = path.rfind('\\');
    // A path without a backslash comes back whole.
    return at == std::string::npos ? path : path.substr(0, at);
}

// For SALES/SYS:\SYSTEM\kstop.ncf staged as .~01 this gives SALES/SYS:\SYSTEM\.~01. A removal has
// no staged name, so the result would be the folder with a trailing backslash; check Removal()
// first.
std::string StagedPath(const RecordFile& file) {
    return FolderOfServerPath(file.path) + "\\" + file.staged;
}
