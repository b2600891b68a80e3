// The setup toolkit's command line, parsing only (fuzzed): "/S folder" (or
// "-S", either case) names the source folder.
#pragma once

#include <optional>
#include <string>

namespace setupkit {

// The folder after the first "/S" of the command line's words (as win::SplitCommandLine takes
// them, so a quoted folder may hold blanks): the empty text when nothing follows it, nothing
// when there is no "/S".
std::optional<std::string> SourceFolderOption(const std::string& commandLine);

} // namespace setupkit
