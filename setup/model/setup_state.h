// The working state of the administrator's work on one server: the changer being described in
// the editor, the SCSI device table, the chosen server with its home directory, the temporary
// drive mapping, and the path patterns of the server's files. The job (ChangerSetup) holds
// it; everything below the job works on it.
#pragma once

#include "setup/model/drive_row.h"
#include "setup/model/scsi_device_table.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr int driveRowCount = 4;

struct SetupState {
    // The changer editor.
    int16_t typeIndex = 0;
    int16_t cleaningTape = 0;
    uint8_t changerScsiId = noScsiId;
    int16_t driveCount = 0;
    std::array<DriveRow, driveRowCount> driveRows;

    // Path patterns; the "?" becomes the letter of a temporarily mapped drive.
    std::string configPath;
    std::string configBackupPath;
    std::string stopScriptPath;
    std::string stopScriptBackupPath;
    // The backups of the first state the program found on the server: written once, by the first
    // Config, and never again, so that later runs never lose the original files.
    std::string configFirstBackupPath;
    std::string stopScriptFirstBackupPath;

    // The temporary drive mapping: drive number (1 = A, 0 = none) and what it replaced.
    int16_t mappedDrive = 0;
    std::string savedDirectory;
    int16_t savedDrive = 0;

    std::string serverName;
    std::string homePath;
    // Set when choosing the server undid a run cut off there, so that a restore asked for at
    // the same time goes no further back than before that run.
    bool cutOffRunUndone = false;

    // The SCSI device table; devices.scsiIdsInUse counts the ids in use.
    ScsiDeviceTable devices;

    // The six path patterns from the resource library, which must be loaded. The job does it
    // once for the state it owns.
    void LoadPathPatterns();
};
