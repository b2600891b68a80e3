// The editor's offers, defaults and rules.
#include "setup/model/editor_rules.h"

#include "setup/model/changer_type.h"
#include "setup/model/prompter.h"
#include "setup/model/string_ids.h"

#include <algorithm>

// Works out what the editor may offer from the catalogue row of the chosen type and the device
// table. The id lists read the table's free entries together with the changer id held in the
// state, so they must be computed again after either changes. Apart from ResetEditorValues,
// nothing here alters the state.
bool IsTypableGroupName(const std::string& name) {
    return name.size() <= static_cast<size_t>(groupNameLength) &&
           name.find_first_of(rejectedGroupNameChars) == std::string::npos;
}

std::vector<uint8_t> OfferedChangerIds(const SetupState& state) {
    std::vector<uint8_t> ids;
    for (int id = 0; id < scsiIdCount; ++id) {
        if (state.devices[id].kind == DeviceKind::None)
            ids.push_back(static_cast<uint8_t>(id));
    }
    return ids;
}

std::vector<uint8_t> OfferedDriveIds(const SetupState& state) {
    const ChangerType& type = changerTypes[state.typeIndex];
    // Before the changer's id is chosen there is nothing to share, so such a type gets the general
    // list below.
    if (type.drivesShareChangerId == 1 && state.changerScsiId != noScsiId)
        return {state.changerScsiId};
    std::vector<uint8_t> ids;
    for (int id = 0; id < scsiIdCount; ++id) {
        // The changer being described is not in the table yet and its id still looks free there,
        // hence the separate exclusion.
        if (state.devices[id].kind == DeviceKind::None && id != state.changerScsiId)
            ids.push_back(static_cast<uint8_t>(id));
    }
    return ids;
}

DriveRow DefaultSlotRange(int16_t typeIndex, int row) {
    DriveRow range;
    const ChangerType& type = changerTypes[typeIndex];
    // This also catches type 0, whose maxDrives of 0 would otherwise be a divisor below.
    if (type.maxDrives <= 1)
        return range;
    // The share is rounded up so that no slot is left over: 11 slots over 2 drives give 6, hence
    // ranges 1-6 and 7-11.
    int share = type.slotCount / type.maxDrives + (type.slotCount % type.maxDrives != 0 ? 1 : 0);
    // Rounding up to whole magazines keeps two drives out of one magazine. Row 20 has 116 slots, 4
    // drives and magazines of 10: 29 becomes 30, and the last range, 91-120, is cut to 91-116
    // below.
    if (type.magazineSize > 0 && share % type.magazineSize != 0)
        share = share + type.magazineSize - share % type.magazineSize;
    const int begin = 1 + row * share;
    range.beginSlot = static_cast<int16_t>(begin);
    range.endSlot = static_cast<int16_t>(std::min(begin + share - 1, int{type.slotCount}));
    return range;
}

uint16_t AdapterIdQuestion(int id) {
    if (id == 6)
        return string_id::scsiIdSixQuestion;
    if (id == 7)
        return string_id::scsiIdSevenQuestion;
    return 0;
}

bool ConfirmAdapterId(Prompter& prompter, int id) {
    const uint16_t question = AdapterIdQuestion(id);
    return question == 0 || prompter.Ask(question);
}

void ResetEditorValues(SetupState& state) {
    state.typeIndex = 0;
    state.cleaningTape = 0;
    state.changerScsiId = noScsiId;
    state.driveCount = 0;
}
