// Reading and writing the managed part of the tape server configuration file (mediasvc.cfg):
// the lines NLM1 to NLM7 of section NLM and one section per changer drive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Prompter;
struct SetupState;

// Reads the chosen server's file into the state's SCSI device table, which the caller has
// emptied. Maps the home directory's NLM folder for the time of the read; a failed mapping shows
// message 1030 and reads nothing; a file that is there but cannot be read (not a regular file,
// too large, refused) shows message 1060 and reads nothing. A standard group whose line names no
// ids asks question 1051 and then the drive group dialog. Ids and changer numbers outside 0-7 name
// no entry and are passed over.
void LoadConfiguration(SetupState& state, Prompter& prompter);

// Writes the table to the file at the state's configPath (already on a mapped drive): one line
// per group at its lowest SCSI id, a section per changer drive, and the rest of NLM1 to NLM7
// emptied. The writes are held and put on the disk in one replace: 0 when that succeeded; -1
// when any write failed, with the file exactly as it was.
int16_t WriteConfiguration(SetupState& state);

// The file at the state's configPath as it is and as WriteConfiguration would write it: the same
// writes, held and read back, then discarded. 0, or -1 when the file cannot be held or a write
// would fail (WriteConfiguration would then fail too).
int16_t PreviewConfiguration(SetupState& state, std::string& before, std::string& after);

// One private profile write of the configuration file.
struct ProfileWrite {
    std::string section;
    std::string key;
    std::string value;
};

// The writes WriteConfiguration makes, in the order it makes them; nothing is written.
std::vector<ProfileWrite> PlanConfiguration(const SetupState& state);
