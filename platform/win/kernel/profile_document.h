// A private profile file's text held in memory with an index of its sections, so that a lookup
// or an edit reads only the section it names, not the whole text (a configuration of a megabyte
// is looked up and edited as fast as a small one). Finds and edits exactly as FindProfileValue
// and SetProfileValue do on the whole text (see profile_text.h). Only the standard library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace win {

class ProfileDocument {
public:
    ProfileDocument() = default;
    explicit ProfileDocument(std::string text);

    const std::string& Text() const { return text; }
    // The text moved out: the document is left empty.
    std::string TakeText() {
        std::string out = std::move(text);
        *this = ProfileDocument();
        return out;
    }

    // As FindProfileValue(Text(), section, key).
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // As SetProfileValue: the text becomes the edited one; false when it already held exactly
    // that value (nothing changed).
    bool Set(std::string_view section, std::string_view key, std::string_view value);

private:
    void Index();
    // Where the first section of that name begins and ends; nothing when there is none.
    std::optional<std::pair<size_t, size_t>> Range(std::string_view section) const;

    std::string text;
    std::vector<size_t> headers;                   // where each section header line begins
    std::unordered_map<std::string, size_t> first; // folded name -> its first header
};

} // namespace win
