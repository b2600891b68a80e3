// Keeping an interactive run as a response file.
#include "setup/job/response_record.h"

#include "setup/job/answer_keys.h"
#include "setup/model/changer_type.h"
#include "setup/model/string_ids.h"

// Builds a response file step by step from the calls ChangerSetup makes while the administrator
// works. Choosing a server wipes everything kept before, answers and group ids included, so it has
// to come ahead of the load whose questions are recorded. Later calls add to that record or
// replace parts of it.
void RecordServer(ResponseFile& record, const std::string& server) {
    record = ResponseFile();
    record.servers = {server};
}

void RecordAnswer(ResponseFile& record, uint16_t textId, bool yes) {
    // Every answer is passed in here, so a question without a key in [Answers] is dropped.
    if (AnswerKeys().count(textId) == 0)
        return;
    const bool sticky = textId == string_id::scsiIdSixQuestion ||
                        textId == string_id::scsiIdSevenQuestion ||
                        textId == string_id::otherDrivesQuestion;
    // try_emplace keeps an earlier answer. For a sticky question Yes then No stays Yes; for
    // another the last answer counts.
    bool& answer = record.answers.try_emplace(textId, yes).first->second;
    answer = sticky ? answer || yes : yes;
}

void RecordDriveIds(ResponseFile& record, const std::string& groupName,
                    const std::array<int16_t, scsiIdCount>& ticked) {
    std::string ids;
    for (int id = 0; id < scsiIdCount; ++id) {
        // Ticks on ids 0 and 1 give "01"; no ticks store an empty string.
        if (ticked[id] != 0)
            ids += static_cast<char>('0' + id);
    }
    record.groupDrives[groupName] = ids;
}

void RecordChanger(ResponseFile& record, const SetupState& state) {
    ChangerSpec changer;
    changer.typeIndex = state.typeIndex;
    changer.cleaningTape = state.cleaningTape;
    changer.scsiId = state.changerScsiId;
    changer.driveCount = state.driveCount;
    // A type with one drive gets no slots, as SetSlots ignores them for it too.
    const bool slotFields = changerTypes[state.typeIndex].maxDrives > 1;
    for (int row = 0; row < state.driveCount && row < driveRowCount; ++row) {
        const DriveRow& described = state.driveRows[row];
        ChangerSpec::Drive& drive = changer.drives[row];
        drive.scsiId = described.scsiId;
        drive.groupName = described.groupName;
        if (slotFields)
            drive.slots = described;
    }
    record.changers.push_back(changer);
}

void RecordClear(ResponseFile& record) {
    record.changers.clear();
    record.clearChangers = true;
}
