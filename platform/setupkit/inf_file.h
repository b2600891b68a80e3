// The setup toolkit's information file: "[SECTION]" headers, ";" comments, and file lines
// "DISK, NAME.EXT" in the sections. Parsing only; no file access.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setupkit {

struct InfFileLine {
    int disk = 0;
    std::string name;   // as written, quotes removed
    int lineNumber = 0; // 1-based, for messages
};

class InfFile {
public:
    // The file's sections, or nothing with error set to "line N: reason" when a line is malformed.
    static std::optional<InfFile> Parse(std::string_view text, std::string& error);

    // The file lines of a section, found without regard to case; nothing when it is missing.
    const std::vector<InfFileLine>* Section(std::string_view name) const;

private:
    struct NamedSection {
        std::string name;
        std::vector<InfFileLine> lines;
    };
    std::vector<NamedSection> sections;
};

// A plain file name: not empty, no drive, no path separator, not "." or "..".
bool IsPlainFileName(std::string_view name);

} // namespace setupkit
