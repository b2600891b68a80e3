// Feeds arbitrary bytes to the home file's reading: the home directory always names a server,
// and holds no NUL, no line break and no blank at its end.
#include "fuzz/fuzz_support.h"
#include "setup/server/home_file_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The program reads at most 256 bytes of the file.
    std::string_view bytes(reinterpret_cast<const char*>(data), size < 256 ? size : 256);
    std::string home = HomeDirectoryFromText("SALES", bytes);
    Check(home.find('/') != std::string::npos);
    Check(home.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos);
    Check(home.back() != ' ' && home.back() != '\t');
    Check(home.size() <= bytes.size() + 6);
    return 0;
}
