// Short readable names for the cases of a parameterised test, so that test listings and CTest
// show "GivenTwice_5" instead of a parameter's raw bytes.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace test_support {

// The words of text run together, each capitalised, letters and digits only, at most 40
// characters, then _index (which keeps cases with the same words apart).
inline std::string ParamName(std::string_view text, size_t index) {
    std::string name;
    bool wordStart = true;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (name.size() < 40)
                name += wordStart ? char(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name + "_" + std::to_string(index);
}

} // namespace test_support
