// The generation record's text, written and read.
#include "setup/model/generation.h"

#include <map>
#include <vector>

namespace {

// The highest Number and Returns that ParseGeneration takes; Number() reads up to five digits to
// match it.
constexpr int maxNumber = 99999;

// An absent digest is written as "none", which ReadDigests turns back into an empty optional. The
// word cannot pass for a digest, since IsDigest wants 64 characters.
std::string DigestText(const std::optional<std::string>& digest) {
    return digest ? *digest : "none";
}

// Upper-case hex digits are refused too, so that one digest has one spelling and digests can be
// compared as plain text.
bool IsDigest(std::string_view text) {
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The length is checked before the loop, so value stays at or below 99999 and cannot overflow.
// "407" builds up as 4, 40, 407; leading zeros pass, while a sign or a blank refuses the text.
std::optional<int> Number(std::string_view text) {
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Text a record line can hold: line breaks and NULs become blanks.
std::string LineText(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    return text;
}

using Sections = std::map<std::string, std::map<std::string, std::string>>;

// Splits the text into sections of key and value, and gives nothing at the first line that does
// not fit. Lines may end in LF or CR LF, and the last one needs no line end. Which sections and
// keys belong in a record is left to ParseGeneration.
std::optional<Sections> ReadSections(std::string_view text) {
    Sections sections;
    std::map<std::string, std::string>* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                return std::nullopt;
            // A lone "[" has already been refused, because its last character is not "]". The line
            // therefore has at least two characters here and size() - 2 cannot wrap below zero.
            const std::string name(line.substr(1, line.size() - 2));
            if (sections.count(name))
                return std::nullopt;
            // The pointer stays good while later sections are added, since std::map does not move
            // its elements.
            current = &sections[name];
            continue;
        }
        // The first "=" splits the line, so a value may itself contain "=". A key before any
        // section heading is refused.
        const size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos)
            return std::nullopt;
        const std::string key(line.substr(0, equals));
        // emplace leaves an existing key alone and reports false, which is how a key given twice
        // is caught.
        if (!current->emplace(key, std::string(line.substr(equals + 1))).second)
            return std::nullopt;
    }
    return sections;
}

// A module's file name: letters, digits, "_", "-", "$" and dots, not only dots, never a path.
bool IsModuleName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.find_first_not_of('.') == std::string::npos)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '$' || c == '.'))
            return false;
    return true;
}

std::optional<FileDigests> ReadDigests(const std::map<std::string, std::string>& keys) {
    // Exactly two keys with both names present leaves no room for an unknown one, and keeps at()
    // below from throwing.
    if (keys.size() != 2 || !keys.count("Before") || !keys.count("After"))
        return std::nullopt;
    FileDigests digests;
    for (auto [key, out] : {std::pair{"Before", &digests.before}, {"After", &digests.after}}) {
        const std::string& value = keys.at(key);
        // The digest stays empty, which means that the file was not there.
        if (value == "none")
            continue;
        if (!IsDigest(value))
            return std::nullopt;
        *out = value;
    }
    return digests;
}

} // namespace

const char* GenerationKindName(Generation::Kind kind) {
    switch (kind) {
    case Generation::Kind::First:
        return "First";
    case Generation::Kind::Config:
        return "Config";
    case Generation::Kind::Restore:
        return "Restore";
    }
    return "";
}

// Writes the sections and keys that ParseGeneration demands. The free texts go through LineText: a
// line break inside a workstation name would otherwise start a line of its own and could pass for
// another key or section.
std::string GenerationText(const Generation& generation) {
    std::string text = "[Generation]\r\n";
    text += "Number=" + std::to_string(generation.number) + "\r\n";
    text += std::string("Kind=") + GenerationKindName(generation.kind) + "\r\n";
    text += "Returns=" + std::to_string(generation.returns) + "\r\n";
    text += "Time=" + LineText(generation.time) + "\r\n";
    text += "Workstation=" + LineText(generation.workstation) + "\r\n";
    for (auto [name, digests] :
         {std::pair{"MEDIASVC.CFG", &generation.config}, {"KSTOP.NCF", &generation.script}}) {
        text += std::string("[") + name + "]\r\n";
        text += "Before=" + DigestText(digests->before) + "\r\n";
        text += "After=" + DigestText(digests->after) + "\r\n";
    }
    for (size_t i = 0; i < generation.modules.size(); ++i) {
        // Sections count from 1 while the vector counts from 0, so modules[0] becomes [Module1].
        const ModuleDigests& module = generation.modules[i];
        text += "[Module" + std::to_string(i + 1) + "]\r\n";
        text += "Name=" + LineText(module.name) + "\r\n";
        text += "Before=" + DigestText(module.digests.before) + "\r\n";
        text += "After=" + DigestText(module.digests.after) + "\r\n";
    }
    return text;
}

std::optional<Generation> ParseGeneration(std::string_view text) {
    const std::optional<Sections> sections = ReadSections(text);
    // The three fixed sections must be there, and up to 99 modules may follow, so the total lies
    // between 3 and 102.
    if (!sections || sections->size() < 3 || sections->size() > 3 + generationModuleLimit ||
        !sections->count("Generation") || !sections->count("MEDIASVC.CFG") ||
        !sections->count("KSTOP.NCF"))
        return std::nullopt;
    const auto& head = sections->at("Generation");
    const std::vector<std::string> keys = {"Number", "Kind", "Returns", "Time", "Workstation"};
    // An equal count and every expected key found together rule out an unknown key.
    if (head.size() != keys.size())
        return std::nullopt;
    for (const std::string& key : keys)
        if (!head.count(key))
            return std::nullopt;
    // The record does not hold finished, which keeps its default of true here.
    Generation generation;
    const std::optional<int> number = Number(head.at("Number"));
    const std::optional<int> returns = Number(head.at("Returns"));
    if (!number || !returns || *number > maxNumber || *returns > maxNumber)
        return std::nullopt;
    generation.number = *number;
    generation.returns = *returns;
    const std::string& kind = head.at("Kind");
    if (kind == "First")
        generation.kind = Generation::Kind::First;
    else if (kind == "Config")
        generation.kind = Generation::Kind::Config;
    else if (kind == "Restore")
        generation.kind = Generation::Kind::Restore;
    else
        return std::nullopt;
    generation.time = head.at("Time");
    generation.workstation = head.at("Workstation");
    const std::optional<FileDigests> config = ReadDigests(sections->at("MEDIASVC.CFG"));
    const std::optional<FileDigests> script = ReadDigests(sections->at("KSTOP.NCF"));
    if (!config || !script)
        return std::nullopt;
    generation.config = *config;
    generation.script = *script;
    // With five sections k runs over 1 and 2, so Module1 and Module2 must both exist. A gap in the
    // numbers or an unknown section name makes one of these lookups fail. Looking up by number
    // also keeps the modules in order, as the map sorts "Module10" before "Module2".
    for (size_t k = 1; k + 3 <= sections->size(); ++k) {
        const auto section = sections->find("Module" + std::to_string(k));
        if (section == sections->end() || !section->second.count("Name"))
            return std::nullopt;
        // Works on a copy, because ReadDigests accepts nothing beside Before and After and Name
        // has to be taken out first.
        std::map<std::string, std::string> keys = section->second;
        ModuleDigests module;
        module.name = keys.at("Name");
        keys.erase("Name");
        const std::optional<FileDigests> digests = ReadDigests(keys);
        if (!IsModuleName(module.name) || !digests)
            return std::nullopt;
        module.digests = *digests;
        generation.modules.push_back(module);
    }
    return generation;
}
