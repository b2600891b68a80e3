// The answers' key names.
#include "setup/job/answer_keys.h"

#include "setup/model/string_ids.h"

const std::map<uint16_t, std::string>& AnswerKeys() {
    static const std::map<uint16_t, std::string> keys = {
        {string_id::otherDrivesQuestion, "OtherDrives"},
        {string_id::pendingChanger, "PendingChanger"},
        {string_id::scsiIdSixQuestion, "ScsiId6"},
        {string_id::scsiIdSevenQuestion, "ScsiId7"},
        {string_id::confirmConfig, "Confirm"},
    };
    return keys;
}
