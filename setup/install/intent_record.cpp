// Where the intent record is kept.
#include "setup/install/intent_record.h"

#include "setup/model/setup_state.h"
#include "setup/server/server_drive.h"

namespace {

const char* const recordName = "mediasvc.trn";

} // namespace

std::string IntentRecordPath(const SetupState& state) {
    return ServerFolderName(state, ServerDrive::Folder::Home) + "\\" + recordName;
}
