// The Config run: the Config button's whole installation on the chosen server, and the steps it
// is made of. The Changer Setup dialog's OnConfig runs it with the command controls disabled.
#pragma once

#include <cstdint>

class Prompter;
struct ConfigPreview;
struct SetupState;
enum class StopScriptEdit;

// From the checks on the server (server, home directory, activity) and the preview: when it
// shows that nothing would change, message 1116 (and 1090 when the stop script lacks the tape
// server's line), nothing written and 0. Otherwise the confirmation 1052, the server's
// configuration lock (its own message when another program holds it or it cannot be taken:
// config_lock.h), the
// home phase (configuration backup, configuration written, modules copied) and the system phase
// (stop-script backup and edit) to the success message 1038, followed by 1090 when the stop
// script has no tape server line to put the unload line before. 0 when the installation is done;
// -1 when the administrator declined or a step failed, after the step's message; each phase
// releases its mapping.
int16_t RunConfig(SetupState& state, Prompter& prompter);

// The checks every run on the server makes first: a server and its home directory chosen
// (1028, 1029) and its backup server not running (activeMessage). 0 to go on; -1 after the
// check's message.
int16_t CheckServerReady(SetupState& state, Prompter& prompter, uint16_t activeMessage);

// The run's checks before anything is written: a server and its home directory chosen
// (1028, 1029), its backup server not running (1024), a changer in the table (1014), the preview
// of what the run will write (Cancel stops; given back in shown) and the administrator's
// confirmation 1052, which is not asked when the preview changes nothing. 0 to go on; -1 after
// the check's message or a No.
int16_t CheckConfig(SetupState& state, Prompter& prompter, ConfigPreview* shown = nullptr);

// Copies configPath to configBackupPath, and then, when that succeeded, to
// configFirstBackupPath when that is not there yet. 0, or -1 after showing message 1031.
int16_t BackupConfigFile(SetupState& state, Prompter& prompter);

// Writes the configuration in one replace. 0, or -1 after showing message 1058; the file is then
// as it was.
int16_t WriteNewConfiguration(SetupState& state, Prompter& prompter);

// Copies stopScriptPath to stopScriptBackupPath, and then, when that succeeded, to
// stopScriptFirstBackupPath when that is not there yet. 0, or -1 after showing message 1056.
int16_t BackupStopScript(SetupState& state, Prompter& prompter);

// Writes stopScriptPath from stopScriptBackupPath with the changer driver's unload line; found
// (when given) tells what the edit found. 0, or -1 after copying the backup back over the stop
// script and showing message 1057.
int16_t UpdateStopScript(SetupState& state, Prompter& prompter, StopScriptEdit* found = nullptr);
