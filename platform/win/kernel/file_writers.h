// Who may change a file: for judging whether bytes kept in one file may be put into another
// without giving anyone more than they have, as ssh's StrictModes judges a configuration.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <sys/types.h>

namespace win {

// Whoever may change what a path (program form) names, by its own mode and every folder's above
// it up to the root of its drive or volume (a folder's writer may put another file in its
// place): each owner (who may change the mode), each group with write permission, and everyone
// when one of them lets every user write. The superuser may always, and is not listed.
struct FileWriters {
    std::set<uid_t> users;
    std::set<gid_t> groups;
    bool everyone = false;
};
std::optional<FileWriters> WritersOf(const std::string& path);

// True when everyone who may change source may change target too; false when either cannot be
// looked at.
bool ChangedOnlyByWritersOf(const std::string& source, const std::string& target);

} // namespace win
