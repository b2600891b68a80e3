// Reading a response file: its form checked whole, then its values.
#pragma once

#include "setup/job/response_file.h"

#include <string>

// Reads and checks the whole file. False with error "FILE:LINE: reason" when it cannot be used.
bool ReadResponseFile(const std::string& path, ResponseFile& file, std::string& error);
