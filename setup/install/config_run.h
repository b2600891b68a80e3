// The Config run: the Config button's whole installation on the chosen server, and the steps it
// is made of. The Changer Setup dialog's OnConfig runs it with the command controls disabled.
#pragma once

#include <cstdint>

#include <string>

class ConfigLock;
class ConfigTransaction;
struct ConfigPreview;
class Prompter;
struct SetupState;
enum class StopScriptEdit;

// From the checks on the server (server, home directory, activity) and the preview: when it
// shows that nothing would change, message 1116 (and 1090 when the stop script lacks the tape
// server's line), nothing written and 0. Otherwise the confirmation 1052, the configuration
// locks (each with its own message when it cannot be taken: config_lock.h), the recovery of a
// run cut off meanwhile, the home phase (configuration backup, configuration, modules) and the
// system phase (stop-script backup and edit), queued in one transaction that then writes them
// all, to the success message 1038, followed by 1090 when the stop script has no tape server
// line to put the unload line before. 0 when the installation is done; -1 when the
// administrator declined or a step failed, after the step's message, with the server as it
// was; each phase releases its mapping.
int16_t RunConfig(SetupState& state, Prompter& prompter);

// The checks every run on the server makes first: a server and its home directory chosen
// (1028, 1029) and its backup server not running (activeMessage), nor that of the server the
// home file leads to, when that is another. 0 to go on; -1 after the
// check's message.
int16_t CheckServerReady(SetupState& state, Prompter& prompter, uint16_t activeMessage);

// The run's checks before anything is written: a server and its home directory chosen
// (1028, 1029), its backup server not running (1024), a changer in the table (1014), the preview
// of what the run will write (Cancel stops; shown is the preview shown) and the administrator's
// confirmation 1052, which is not asked when the preview changes nothing. 0 to go on; -1 after
// the check's message or a No.
int16_t CheckConfig(SetupState& state, Prompter& prompter, ConfigPreview& shown);

// The steps of the two phases: each reads what it needs on the mapped drive and queues what it
// will write in the run's transaction, which writes nothing yet. 0, or -1 after the step's
// message.

// Reads configPath into before and queues its backups: configBackupPath, then
// configFirstBackupPath when that is not there yet. Message 1031.
int16_t BackupConfigFile(SetupState& state, Prompter& prompter, ConfigTransaction& transaction,
                         std::string& before);

// Queues the configuration written from the table, from before: the text the preview shown
// showed, when the file is still as it found it, else the held writes read back again.
// Message 1058; also when the file changed since it was backed up.
int16_t WriteNewConfiguration(SetupState& state, Prompter& prompter, ConfigTransaction& transaction,
                              const std::string& before, const ConfigPreview& shown);

// Reads stopScriptPath into before and queues its backups: stopScriptBackupPath, then
// stopScriptFirstBackupPath when that is not there yet. Message 1056.
int16_t BackupStopScript(SetupState& state, Prompter& prompter, ConfigTransaction& transaction,
                         std::string& before);

// Queues the stop script with the changer driver's unload line, from before; found tells what
// the edit found. Message 1057.
int16_t UpdateStopScript(SetupState& state, Prompter& prompter, ConfigTransaction& transaction,
                         const std::string& before, StopScriptEdit& found);

// Takes the configuration lock of the chosen server and, when the home file leads to another
// server, of that one too. 0, or -1 after the lock's message (config_lock.h) with neither held.
int16_t TakeConfigLocks(SetupState& state, Prompter& prompter, ConfigLock& serverLock,
                        ConfigLock& homeLock);
