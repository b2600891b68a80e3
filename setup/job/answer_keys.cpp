// The answers' key names.
#include "setup/job/answer_keys.h"

#include "setup/job/response_keys.h"

const std::map<uint16_t, std::string>& AnswerKeys() {
    // From the table of every key, which the usage text lists too.
    static const std::map<uint16_t, std::string> keys = [] {
        std::map<uint16_t, std::string> names;
        for (const ResponseKey& entry : ResponseKeys()) {
            if (entry.answers != 0)
                names[entry.answers] = entry.key;
        }
        return names;
    }();
    return keys;
}
