// The fixed catalogue of the changer models the program can configure.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One model and its limits. Row 0 of the catalogue is the empty row ("no type chosen").
struct ChangerType {
    const char* name;
    int16_t minDrives;
    int16_t maxDrives;
    int16_t slotCount;
    int16_t magazineSize; // slots per magazine; -1: no magazines
    int16_t drivesShareChangerId;
    int16_t pictureIndex; // 1-9, the picture the SCSI Assignments list draws
    int16_t typeCode;     // the changer driver's number for the model; shared by some models
};

// Number of models; valid indexes are 1 to modelCount, 0 means no type.
inline constexpr int16_t modelCount = 39;

// Rows 0 to modelCount. The order is fixed: indexes are list positions and are stored in tables.
extern const std::array<ChangerType, modelCount + 1> changerTypes;

// The lowest index 1-39 whose typeCode is code, or 0 when no model has it (code 0 included).
int16_t IndexForTypeCode(int16_t code);

// The names of rows 1 to modelCount in index order, for the Changer Type list.
std::vector<std::string> ModelNames();
