// Feeds arbitrary bytes to the toolkit's command line: the source folder it finds is one word,
// and the path parser that the frame hands it to takes it apart without harm.
#include "fuzz/fuzz_support.h"
#include "platform/setupkit/command_line.h"
#include "platform/win/kernel/dos_path_p.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    if (auto folder = setupkit::SourceFolderOption(line)) {
        for (char c : *folder)
            Check(!std::isspace(static_cast<unsigned char>(c)));
        Check(folder->empty() || line.find(*folder) != std::string::npos);
        win::detail::ParseDosPath(*folder);
    }
    return 0;
}
