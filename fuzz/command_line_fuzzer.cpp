// Feeds arbitrary bytes to the toolkit's command line: the source folder it finds is one word,
// the path parser that the frame hands it to takes it apart without harm, and the words joined
// again split into the same words.
#include "fuzz/fuzz_support.h"
#include "platform/setupkit/command_line.h"
#include "platform/win/kernel/command_words.h"
#include "platform/win/kernel/dos_path_p.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> words = win::SplitCommandLine(line);
    Check(win::SplitCommandLine(win::JoinCommandLine(words)) == words);
    if (auto folder = setupkit::SourceFolderOption(line)) {
        Check(folder->empty() || std::find(words.begin(), words.end(), *folder) != words.end());
        win::detail::ParseDosPath(*folder);
    }
    return 0;
}
