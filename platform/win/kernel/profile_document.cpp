// The profile text with its section index.
#include "platform/win/kernel/profile_document.h"

#include "platform/win/kernel/blanks.h"
#include "platform/win/kernel/profile_text.h"

namespace win {

// Holds a profile text beside an index of where its sections begin, so that a lookup or an edit
// parses one section only. Index builds the index once from the text. Find and Set both ask Range
// for the section's bytes and pass that slice to the functions of profile_text. Set then patches
// the index instead of rebuilding it, so text, headers and first must change together.
ProfileDocument::ProfileDocument(std::string text) : text(std::move(text)) {
    Index();
}

void ProfileDocument::Index() {
    headers.clear();
    first.clear();
    size_t position = ByteOrderMarkSize(text);
    while (position < text.size()) {
        const size_t begin = position;
        while (position < text.size() && text[position] != '\r' && text[position] != '\n')
            ++position;
        std::string_view line = TrimBlanks(std::string_view(text).substr(begin, position - begin));
        // The increment steps over whichever break ended the line, and the second test takes an LF
        // only behind a CR, as SplitLines does.
        if (position < text.size() && text[position++] == '\r' && position < text.size() &&
            text[position] == '\n')
            ++position;
        if (line.empty() || line.front() != '[')
            continue;
        std::string_view name = line.substr(1);
        // try_emplace keeps the entry already there: with "[A]" and then "[a]", the name stays at
        // header 0.
        first.try_emplace(FoldedProfileName(name.substr(0, name.find(']'))), headers.size());
        // Repeated sections are recorded too, because a header of any name ends the section before
        // it.
        headers.push_back(begin);
    }
}

std::optional<std::pair<size_t, size_t>> ProfileDocument::Range(std::string_view section) const {
    auto found = first.find(FoldedProfileName(section));
    if (found == first.end())
        return std::nullopt;
    const size_t i = found->second;
    // With headers at 0 and 20 in a text of 50 bytes, the sections are 0 to 20 and 20 to 50.
    return std::make_pair(headers[i], i + 1 < headers.size() ? headers[i + 1] : text.size());
}

std::optional<std::string> ProfileDocument::Find(std::string_view section,
                                                 std::string_view key) const {
    std::optional<std::pair<size_t, size_t>> range = Range(section);
    if (!range)
        return std::nullopt;
    // A section runs from its header to the next one: its lines alone decide the lookup.
    return FindProfileValue(
        std::string_view(text).substr(range->first, range->second - range->first), section, key);
}

// Expects names that pass IsWritableProfileEntry: a line break or a ']' in them could make headers
// that the patched index does not know.
bool ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::optional<std::pair<size_t, size_t>> range = Range(section);
    if (!range) {
        // A new section goes at the end, after a line break when the text lacks one.
        const bool needsBreak = !text.empty() && text.back() != '\n' && text.back() != '\r';
        // SetProfileValue adds a CR LF under the same condition, so the new header begins two
        // bytes after the old end.
        const size_t header = text.size() + (needsBreak ? 2 : 0);
        std::optional<std::string> edited = SetProfileValue(text, section, key, value);
        if (!edited)
            return false;
        text = std::move(*edited);
        // Must come before the push_back, while headers.size() is still the new header's number.
        first.try_emplace(FoldedProfileName(section), headers.size());
        headers.push_back(header);
        return true;
    }
    const auto [begin, end] = *range;
    std::optional<std::string> edited =
        SetProfileValue(std::string_view(text).substr(begin, end - begin), section, key, value);
    if (!edited)
        return false;
    text.replace(begin, end - begin, *edited);
    // Only the lines of the section changed, and a key line never becomes a header.
    const size_t i = first.find(FoldedProfileName(section))->second;
    // Signed, since a shorter value moves later headers back: a slice going from 30 to 27 bytes
    // gives -3.
    const ptrdiff_t delta =
        static_cast<ptrdiff_t>(edited->size()) - static_cast<ptrdiff_t>(end - begin);
    for (size_t j = i + 1; j < headers.size(); ++j)
        headers[j] = static_cast<size_t>(static_cast<ptrdiff_t>(headers[j]) + delta);
    return true;
}

} // namespace win
