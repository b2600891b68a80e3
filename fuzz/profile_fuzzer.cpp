// Feeds arbitrary profile text to the reader and the editor: the first three lines of the input
// are a section, a key and a value, the rest is the file. The indexed copy must agree with the
// plain text. Beyond not crashing, a write that is
// allowed must read back, and must not change what another key reads.
#include "fuzz/fuzz_support.h"
#include "platform/win/kernel/profile_document.h"
#include "platform/win/kernel/profile_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::string_view NextLine(std::string_view& input) {
    size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

bool IsTrimmed(std::string_view text) {
    return text.empty() || (text.front() != ' ' && text.front() != '\t' && text.back() != ' ' &&
                            text.back() != '\t');
}

bool IsQuoted(std::string_view text) {
    return text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
           text.back() == text.front();
}

using fuzz::Check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view section = NextLine(input);
    std::string_view key = NextLine(input);
    std::string_view value = NextLine(input);
    std::string_view text = input;

    std::optional<std::string> found = win::FindProfileValue(text, section, key);
    // The indexed copy answers as the plain text does.
    win::ProfileDocument document{std::string(text)};
    Check(document.Find(section, key) == found);
    for (int bufferSize : {-1, 0, 1, 8, 128})
        Check(win::ProfileResult(found, value, bufferSize).size() <=
              static_cast<size_t>(bufferSize < 1 ? 0 : bufferSize - 1));

    if (!win::IsWritableProfileEntry(section, key, value))
        return 0;
    std::optional<std::string> other = win::FindProfileValue(text, "NLM", "NLM1");
    std::optional<std::string> edited = win::SetProfileValue(text, section, key, value);
    Check(document.Set(section, key, value) == edited.has_value());
    Check(document.Text() == (edited ? *edited : std::string(text)));
    Check(document.Find("NLM", "NLM1") == win::FindProfileValue(document.Text(), "NLM", "NLM1"));
    std::string_view after = edited ? std::string_view(*edited) : text;
    std::optional<std::string> readBack = win::FindProfileValue(after, section, key);
    Check(readBack.has_value());
    if (IsTrimmed(value) && !IsQuoted(value))
        Check(*readBack == value);
    std::optional<std::string> otherAfter = win::FindProfileValue(after, "NLM", "NLM1");
    // The edited key is NLM/NLM1 itself when a file holding just it answers for NLM/NLM1.
    std::string alone = "[" + std::string(section) + "]\n" + std::string(key) + "=\n";
    if (!win::FindProfileValue(alone, "NLM", "NLM1"))
        Check(other == otherAfter);
    return 0;
}
