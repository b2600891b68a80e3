// Feeds arbitrary bytes to the information file parser and looks up what it found.
#include "platform/setupkit/inf_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto inf = setupkit::InfFile::Parse(text, error);
    if (inf) {
        for (const char* name : {"KVNLMS", "kvnlms", "", "x"}) {
            if (auto* lines = inf->Section(name)) {
                for (const auto& line : *lines)
                    (void)setupkit::IsPlainFileName(line.name);
            }
        }
    }
    return 0;
}
