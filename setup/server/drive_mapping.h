// A drive letter mapped for a short time to a directory of the chosen server.
#pragma once

#include <cstdint>
#include <string>

struct SetupState;

// Saves the current drive and directory, then maps the highest usable letter from Z down to G to
// path (SERVER/VOLUME:\DIRECTORY). Until the first letter the client has examined, only letters
// the system reports as network drives are tried. Returns the drive number (7-26), or 0.
int16_t MapTemporaryDrive(SetupState& state, const std::string& path);

// Restores the saved drive and directory and deletes the mapping of mappedDrive.
void ReleaseTemporaryDrive(SetupState& state);

// Whether the scan of MapTemporaryDrive reaches a free letter at all: it begins only at a letter
// the system already reports as a network drive, so a workstation with none from G: to Z: (or
// none above a free letter) can never map one.
bool TemporaryDriveCanBeMapped();

// Maps homePath\NLM and puts the letter into the three configuration paths: 0, or -1.
int16_t MapHomeDrive(SetupState& state);

// Maps SERVER/SYS:\SYSTEM and puts the letter into the three stop-script paths: 0, or -1.
int16_t MapSystemDrive(SetupState& state);
