// The Config run: the Config button's whole installation on the chosen server (the handler
// itself is ChangerSetupDialog::OnConfig), and the steps it is made of.
#pragma once

#include <cstdint>

class ChangerSetupDialog;

// Enables or disables the command controls: the Servers and Changer Type lists, Add, Clear,
// Config, Close and Help.
void SetCommandControlsEnabled(ChangerSetupDialog& dialog, bool enabled);

// Copies configPath to configBackupPath. 0, or -1 after showing message 1031.
int16_t BackupConfigFile(ChangerSetupDialog& dialog);

// Copies stopScriptPath to stopScriptBackupPath. 0, or -1 after showing message 1056.
int16_t BackupStopScript(ChangerSetupDialog& dialog);

// Writes stopScriptPath from stopScriptBackupPath with the changer driver's unload line. 0, or
// -1 after copying the backup back over the stop script and showing message 1057.
int16_t UpdateStopScript(ChangerSetupDialog& dialog);
