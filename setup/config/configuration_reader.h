// Reading the managed part of the tape server configuration file (mediasvc.cfg): the lines NLM1
// to NLM7 of section NLM and one section per changer drive, into the SCSI device table.
#pragma once

class Prompter;
struct SetupState;

// Reads the chosen server's file into the state's SCSI device table, which the caller has
// emptied. Maps the home directory's NLM folder for the time of the read; a failed mapping shows
// message 1030 and reads nothing; a file that is there but cannot be read (not a regular file,
// too large, refused) shows message 1060 and reads nothing. A standard group whose line names no
// ids asks question 1051 and then the drive group dialog. Ids and changer numbers outside 0-7 name
// no entry and are passed over.
void LoadConfiguration(SetupState& state, Prompter& prompter);
