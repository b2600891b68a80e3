// Reading and writing the managed part of the tape server configuration file (mediasvc.cfg):
// the lines NLM1 to NLM7 of section NLM and one section per changer drive.
#pragma once

#include <cstdint>

class ChangerSetupDialog;

// Reads the chosen server's file into the dialog's SCSI device table, which the caller has
// emptied. Maps the home directory's NLM folder for the time of the read; a failed mapping shows
// message 1030 and reads nothing. Ids and changer numbers outside 0-7 name no entry and are
// passed over.
void LoadConfiguration(ChangerSetupDialog& dialog);

// Writes the table to the file at the dialog's configPath (already on a mapped drive): one line
// per group at its lowest SCSI id, a section per changer drive, and the rest of NLM1 to NLM7
// emptied. 0 when every write succeeded, -1 as soon as one fails.
int16_t WriteConfiguration(ChangerSetupDialog& dialog);
