// The table of the response file's keys.
#include "setup/job/response_keys.h"

#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"

namespace {

// Describes the keys of a response file once, as rows that other code reads either whole or by
// section. AnswerKeys takes the rows with a message number other than 0 and turns them into its
// map, so a question without such a row is never recorded as an answer. Two rows with the same
// number would leave only the later key in that map. A "#" in a key is expanded only by
// KeysOfSection; the whole table hands it out as written.
constexpr ResponseKey responseKeys[] = {
    {"Setup", "Servers", 0,
     "the servers to configure, separated by commas, or * for every server that carries the "
     "backup server"},
    {"Setup", "Clear", 0, "Yes: remove the changers the server has before adding any (default No)"},
    {"Changer", "Type", 0,
     "the model as the Changer Type list names it; a section without it describes no changer"},
    {"Changer", "ScsiId", 0, "the changer's SCSI id, 0 to 7"},
    {"Changer", "Cleaning", 0, "Yes when a slot holds a cleaning cartridge"},
    {"Changer", "Drives", 0, "how many of the model's drives are used (default: all)"},
    {"Changer", "Drive#ScsiId", 0, "the SCSI id of drive 1 to 4"},
    {"Changer", "Drive#Group", 0, "its group name, at most 8 characters"},
    {"Changer", "Drive#Slots", 0, "its slots, FIRST-LAST (default: the editor's share)"},
    {"Answers", "OtherDrives", string_id::otherDrivesQuestion,
     "Yes or No to message 1051, tape drives besides those in the changer"},
    {"Answers", "PendingChanger", string_id::pendingChanger,
     "Yes or No to message 1049, a described changer not yet added"},
    {"Answers", "ScsiId6", string_id::scsiIdSixQuestion, "Yes or No to message 1035, SCSI id 6"},
    {"Answers", "ScsiId7", string_id::scsiIdSevenQuestion, "Yes or No to message 1036, SCSI id 7"},
    {"Answers", "Confirm", string_id::confirmConfig,
     "Yes or No to message 1052, the last question before Config changes the server; a question "
     "left out is unanswered and stops that server"},
    {"GroupDrives", "GROUP", 0,
     "the SCSI ids (digits, 01 for 0 and 1) ticked for a standard group that names none"},
};

} // namespace

// The span views the static table without copying it, so it stays valid for the whole run.
std::span<const ResponseKey> ResponseKeys() {
    return responseKeys;
}

// The section must match the table's spelling exactly: "Changer" finds its rows, "Changer1" finds
// none. An unknown section gives an empty list.
std::vector<std::string> KeysOfSection(const std::string& section) {
    std::vector<std::string> keys;
    for (const ResponseKey& entry : responseKeys) {
        if (section != entry.section)
            continue;
        const std::string key = entry.key;
        const size_t row = key.find('#');
        if (row == std::string::npos) {
            keys.push_back(key);
            continue;
        }
        // "Drive#Slots" has its "#" at position 5, so "Drive", the row number and "Slots" join to
        // give Drive1Slots and so on up to driveRowCount.
        for (int drive = 1; drive <= driveRowCount; ++drive)
            keys.push_back(key.substr(0, row) + std::to_string(drive) + key.substr(row + 1));
    }
    return keys;
}
