// Feeds arbitrary bytes to the semaphore file parser: a file it accepts formats to a text that
// reads back as the same semaphores.
#include "fuzz/fuzz_support.h"
#include "platform/netware/semaphore_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto records = netware::ParseSemaphoreFile(text);
    if (!records)
        return 0;
    auto again = netware::ParseSemaphoreFile(netware::FormatSemaphoreFile(*records));
    Check(again.has_value() && again->size() == records->size());
    for (size_t i = 0; i < records->size(); ++i) {
        Check((*records)[i].openCount > 0);
        Check((*again)[i].name == (*records)[i].name);
        Check((*again)[i].value == (*records)[i].value);
        Check((*again)[i].openCount == (*records)[i].openCount);
    }
    return 0;
}
