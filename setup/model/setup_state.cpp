// The path patterns of the server's files.
#include "setup/model/setup_state.h"

#include "setup/model/string_ids.h"

#include "platform/win/kernel/module.h"

// Fills the six path fields from string resources, overwriting what they held. A drive letter put
// in by an earlier mapping is lost, so loading has to come before the drive is mapped.
void SetupState::LoadPathPatterns() {
    configPath = win::LoadString(string_id::configPathPattern);
    configBackupPath = win::LoadString(string_id::configBackupPathPattern);
    stopScriptPath = win::LoadString(string_id::stopScriptPathPattern);
    stopScriptBackupPath = win::LoadString(string_id::stopScriptBackupPathPattern);
    configFirstBackupPath = win::LoadString(string_id::configFirstBackupPathPattern);
    stopScriptFirstBackupPath = win::LoadString(string_id::stopScriptFirstBackupPathPattern);
}
