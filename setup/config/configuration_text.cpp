// Small text helpers of the configuration file code.
#include "setup/config/configuration_text.h"

#include <cctype>
#include <cstdio>

std::string LineKey(int n) {
    char key[16];
    std::snprintf(key, sizeof key, "NLM%d", n);
    return key;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}
