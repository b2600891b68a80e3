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

// The path patterns of one of the server's files that a Config changes: the file, its backup
// (the state before the last run that changed it) and its first state, which the first Config
// writes and no later run writes again, so that the original file is never lost.
struct ServerFilePaths {
    std::string path;
    std::string backupPath;
    std::string firstBackupPath;
};

struct SetupState {
    // The changer editor.
    int16_t typeIndex = 0;
    int16_t cleaningTape = 0;
    uint8_t changerScsiId = noScsiId;
    int16_t driveCount = 0;
    std::array<DriveRow, driveRowCount> driveRows;

    // The two files a Config changes; the "?" of their path patterns becomes the letter of a
    // temporarily mapped drive.
    ServerFilePaths config;     // mediasvc.cfg, in the NLM folder of the home directory
    ServerFilePaths stopScript; // kstop.ncf, in SYS:\SYSTEM
    const std::string& configPath() const { return config.path; }
    const std::string& configBackupPath() const { return config.backupPath; }
    const std::string& stopScriptPath() const { return stopScript.path; }
    const std::string& stopScriptBackupPath() const { return stopScript.backupPath; }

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
