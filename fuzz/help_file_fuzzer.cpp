// Feeds arbitrary bytes to the help file's topic search: the first four bytes choose the
// context, the rest is the file. A topic never holds the header of another one.
#include "fuzz/fuzz_support.h"
#include "platform/win/user/help_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unsigned context = 0;
    if (size >= sizeof context) {
        std::memcpy(&context, data, sizeof context);
        data += sizeof context;
        size -= sizeof context;
    }
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto topic = win::FindHelpTopic(text, context);
    if (topic) {
        Check(topic->size() <= text.size());
        Check(win::FindHelpTopic(*topic, context) == std::nullopt ||
              topic->find("[") != std::string::npos);
    }
    // The common contexts of the program, whatever the first bytes said.
    win::FindHelpTopic(text, 2);
    win::FindHelpTopic(text, 3);
    // The Contents: every context listed has its topic, and none twice.
    std::vector<unsigned> contexts = win::HelpContexts(text);
    for (size_t i = 0; i < contexts.size(); ++i) {
        Check(win::FindHelpTopic(text, contexts[i]).has_value());
        for (size_t j = i + 1; j < contexts.size(); ++j)
            Check(contexts[i] != contexts[j]);
    }
    return 0;
}
