// Reading a file of the server whole, and asking whether one is there, through the platform's
// file object.
#pragma once

#include <cstdint>
#include <string>

// The whole file at path read into text. 0, or -1 after any file error (missing, not a regular
// file, larger than the file object reads).
int16_t ReadWholeFile(const std::string& path, std::string& text);

// Whether a file of that name is on the drive: anything there but a missing file or folder.
bool ServerFileExists(const std::string& path);
