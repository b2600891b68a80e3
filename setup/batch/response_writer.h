// Writing a response file: the one that repeats an interactive run.
#pragma once

#include "setup/job/response_file.h"

#include <string>

// Writes the file anew. False when a write fails.
bool WriteResponseFile(const std::string& path, const ResponseFile& file);
