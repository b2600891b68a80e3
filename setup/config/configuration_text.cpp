// Small text helpers of the configuration file code.
#include "setup/config/configuration_text.h"

#include <cstdio>

std::string LineKey(int n) {
    char key[16];
    std::snprintf(key, sizeof key, "NLM%d", n);
    return key;
}
