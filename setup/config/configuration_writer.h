// The managed part of the tape server configuration file (mediasvc.cfg) written from the SCSI
// device table: the writes held and read back, as the run's plan puts the new text in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SetupState;

// The file at the state's configPath (already on a mapped drive) as it is, and as the table
// writes it: one line per group at its lowest SCSI id, a section per changer drive, and the rest
// of NLM1 to NLM7 emptied. The writes are held and read back, then discarded: nothing is
// written. 0, or -1 when the file cannot be held or a write fails.
int16_t PreviewConfiguration(SetupState& state, std::string& before, std::string& after);

// One private profile write of the configuration file.
struct ProfileWrite {
    std::string section;
    std::string key;
    std::string value;
};

// The writes the table makes, in the order they are made; nothing is written.
std::vector<ProfileWrite> PlanConfiguration(const SetupState& state);
