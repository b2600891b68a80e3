// Feeds arbitrary bytes to the generation record's reader: a record it takes is written back as
// text that reads as the same record, so nothing the reader accepts is lost or changed.
#include "fuzz/fuzz_support.h"
#include "setup/model/generation.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<Generation> read = ParseGeneration(text);
    if (!read)
        return 0;
    Check(read->number >= 0 && read->number <= 99999);
    const std::optional<Generation> again = ParseGeneration(GenerationText(*read));
    Check(again.has_value());
    Check(again->number == read->number && again->kind == read->kind &&
          again->returns == read->returns && again->config.before == read->config.before &&
          again->config.after == read->config.after &&
          again->script.before == read->script.before && again->script.after == read->script.after);
    return 0;
}
