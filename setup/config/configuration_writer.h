// Writing the managed part of the tape server configuration file (mediasvc.cfg) from the SCSI
// device table, and the same writes held and read back for the preview.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SetupState;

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
