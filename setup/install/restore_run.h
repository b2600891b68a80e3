// The restore: the server put back as it was before the last Config, from the backups that Config
// made (mediasvc.hsi, kstop.hsi), after the preview of what changes.
#pragma once

#include <cstdint>

class Prompter;
struct SetupState;

// Checks a server and home directory chosen (1028, 1029) and the backup server not running
// (1067), takes the configuration locks (config_lock.h), puts right a Config that was cut off
// (the question 1131), and reads the backups: none of the
// configuration (1065), or one that the configuration reader cannot read (1066), refuses. Then
// the preview, the other way round; on Continue the configuration and, when it has a backup,
// the stop script are each replaced whole from their backups (1068 when a replace fails) and
// 1069 says it is done. 0 when restored; -1 after the message, or on Cancel with nothing changed.
int16_t RunRestore(SetupState& state, Prompter& prompter);
