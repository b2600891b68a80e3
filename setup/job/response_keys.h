// Every key a response file may hold, in one table: the reader checks a file's keys against it,
// the answers' names come from it, and the usage text (and so the manual page) lists it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct ResponseKey {
    const char* section; // "Setup", "Changer" (for Changer1 to Changer7), "Answers", "GroupDrives"
    const char* key;     // "#" stands for a drive row 1 to 4; "GROUP" for any group name
    uint16_t answers;    // the message a key of [Answers] answers; 0 for the others
    const char* text;    // what it means
};

std::span<const ResponseKey> ResponseKeys();

// The keys of a section of the table by their real names ("Drive1ScsiId" ... "Drive4Slots").
std::vector<std::string> KeysOfSection(const std::string& section);
