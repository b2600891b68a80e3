// What the fuzz targets share: a check of a property that must hold, and a scratch folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzz {

// A property of what the parser made of the input; a failure stops the fuzzer with the input.
inline void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// A new folder under the system's temporary folder, named after the target, removed when the
// fuzzer exits.
inline std::string ScratchFolder(const std::string& target) {
    static std::string folder;
    std::string pattern = (std::filesystem::temp_directory_path() / (target + "-fuzz-XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return folder;
}

} // namespace fuzz
