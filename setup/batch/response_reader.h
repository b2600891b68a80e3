// Reading a response file: its form checked whole, then its values.
#pragma once

#include "setup/job/response_file.h"

#include <string>

// Reads and checks the whole file, every value whole (a Servers list of any length); path "-"
// reads standard input, named "standard input". False with error "FILE:LINE: reason" when it
// cannot be used, FILE being shownName (the name the user gave) or else path; "FILE: cannot be
// read: reason" when it cannot be read at all. A UTF-8 byte order mark is passed over; a NUL
// byte in a line is refused. A server given (the command line's) takes the place of the file's
// Servers key, which may then be left out.
bool ReadResponseFile(const std::string& path, ResponseFile& file, std::string& error,
                      const std::string& shownName = "", const std::string& server = "");
