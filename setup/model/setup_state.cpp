// The path patterns of the server's files.
#include "setup/model/setup_state.h"

#include "setup/model/string_ids.h"

#include "platform/win/kernel/module.h"

// Fills both path sets by position: the strings must follow the member order path, backupPath,
// firstBackupPath, since a swapped pair would still compile and exchange a file with its backup.
void SetupState::LoadPathPatterns() {
    config = {win::LoadString(string_id::configPathPattern),
              win::LoadString(string_id::configBackupPathPattern),
              win::LoadString(string_id::configFirstBackupPathPattern)};
    stopScript = {win::LoadString(string_id::stopScriptPathPattern),
                  win::LoadString(string_id::stopScriptBackupPathPattern),
                  win::LoadString(string_id::stopScriptFirstBackupPathPattern)};
}
