// Feeds arbitrary bytes to the automation script's reader: lines, words, control ids and
// escapes, as the player takes each line apart.
#include "fuzz/fuzz_support.h"
#include "platform/win/automation/script_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace win::detail::automation;
    std::string_view script(reinterpret_cast<const char*>(data), size);
    int previous = 0;
    // The numbers need only rise from 1, not run on: the reader may leave out lines, so a gap such
    // as 1, 4, 5 passes while a repeated number fails.
    for (const ScriptLine& line : ParseScript(script)) {
        Check(line.number > previous);
        previous = line.number;
        Check(!line.text.empty() && line.text.front() != ' ' && line.text.front() != '\t' &&
              line.text.front() != '#' && line.text.back() != ' ' && line.text.back() != '\t');
        Check(line.text.find('\n') == std::string::npos);
        auto [command, rest] = SplitWord(line.text);
        Check(command.find(' ') == std::string::npos);
        auto [word, text] = SplitWord(rest);
        int id = 0;
        // The range joins signed and unsigned 16-bit numbers, so both -1 and 65535 are accepted
        // ids.
        if (ParseControlId(word, &id))
            Check(id >= -32768 && id <= 65535);
        // The results are dropped, since unescaping only has to end without a fault, for the text
        // after an id and for one without.
        UnescapeScript(text);
        UnescapeScript(rest);
    }
    return 0;
}
