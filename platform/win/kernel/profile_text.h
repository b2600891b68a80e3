// The text of a private profile file, read and edited with the system's rules, apart from any
// file (only the standard library, so that the fuzzer builds it alone).
//
// A line is a section header when its first non-blank character is '[' (the name ends at the
// first ']', or at the end of the line when there is none), a comment when it is ';', and a key
// when it holds a '=' (the key before it, the value after it). Blanks are spaces and tabs; names
// and values lose those around them. Lines end with CR LF, LF or CR. Names compare without regard
// to case (ASCII and the letters of Windows-1252). A UTF-8 byte order mark at the start of the
// text is part of no line (kept as it is when the text is edited). Of duplicate sections, and of
// duplicate keys in a section, the first one counts. Keys above the first section belong to none.
// The section and key names given lose the blanks around them too, for finding and for writing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// The value of key in section, one pair of matching outer quotes ("..." or '...') removed;
// nothing when the section or the key is not there. A key with nothing after '=' gives "".
std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key);

// The size of the UTF-8 byte order mark an editor put in front of the text (3), or 0. The mark
// belongs to no line: a section header right behind it is still one.
size_t ByteOrderMarkSize(std::string_view text);

// A section or key name as the case-blind compare sees it: without its blanks, every letter
// in upper case.
std::string FoldedProfileName(std::string_view name);

// What GetPrivateProfileString hands back: the value found, else the default less its trailing
// spaces; cut at a NUL byte and to bufferSize - 1 characters (nothing for a size below 1).
std::string ProfileResult(const std::optional<std::string>& found, std::string_view defaultValue,
                          int bufferSize);

// Whether section, key and value make one line that reads back as that key: no line break or
// NUL in any of them, no ']' in the section, no '=' in the key, and no key that would read as a
// section header or a comment.
bool IsWritableProfileEntry(std::string_view section, std::string_view key, std::string_view value);

// The text with key in section set to value, as WritePrivateProfileString leaves it; nothing
// when the file already holds exactly that value (it need not be written). An existing key's
// line becomes "KEY=value" (the name as the file spells it); a new key goes on a line of its own
// after the last key of the section (after its header when it has none); a new section goes at
// the end with its key, after a line break when the text does not end with one. Written lines
// end with CR LF; every other byte of the text stays as it was.
std::optional<std::string> SetProfileValue(std::string_view text, std::string_view section,
                                           std::string_view key, std::string_view value);

// One meaningful line of a profile text: a section header, a key, or a line that is neither (and
// no comment), which the system passes over. Blank lines and comments are left out.
struct ProfileLine {
    enum class Kind { Section, Key, Other };
    Kind kind = Kind::Other;
    int number = 0;      // 1-based
    std::string section; // the section a key or other line is in; "" above the first
    std::string name;    // the section's or key's name, blanks trimmed
    std::string value;   // a key's whole value as FindProfileValue gives it, NUL bytes and all
};

// The text's lines in order, for a reader that checks a file's whole form and names the line of
// a fault, and reads every value whole (no buffer to cut it).
std::vector<ProfileLine> ListProfileLines(std::string_view text);

} // namespace win
