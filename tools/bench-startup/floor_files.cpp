// The floor's writes: temporaries, grouped syncs, renames, one sync a folder.
#include "tools/bench-startup/floor_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Carries out a manifest of file copies as durable replaces, one group at a time. WriteFloorFiles
// reads each source into memory and queues it; a blank line or the end of the manifest hands the
// queue to WriteGroup, which does the disk writes and empties it for the next group. Errors travel
// back as text, so an empty string means success.
struct Entry {
    std::string destination;
    std::string temporary;
    std::string bytes;
    int fd = -1;
};

// Needs a slash in the path; without one the whole path would come back. WriteFloorFiles puts one
// between root and name.
std::string Folder(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

std::string WriteGroup(std::vector<Entry>& group) {
    for (Entry& e : group) {
        e.temporary = Folder(e.destination) + "/.~floor";
        // The index keeps names apart when destinations share a folder: the third entry gets
        // ".~floor2".
        e.temporary += std::to_string(&e - group.data());
        e.fd = ::open(e.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (e.fd < 0)
            return "cannot create " + e.temporary;
        // write may accept fewer bytes than asked, so each pass continues after the last accepted
        // byte.
        for (size_t at = 0; at < e.bytes.size();) {
            const ssize_t n = ::write(e.fd, e.bytes.data() + at, e.bytes.size() - at);
            if (n <= 0)
                return "cannot write " + e.temporary;
            at += static_cast<size_t>(n);
        }
        ::sync_file_range(e.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    // The data must be on disk before a rename puts it under its final name.
    for (Entry& e : group)
        if (::fsync(e.fd) != 0 || ::close(e.fd) != 0)
            return "cannot sync " + e.temporary;
    std::set<std::string> folders;
    for (const Entry& e : group) {
        if (::rename(e.temporary.c_str(), e.destination.c_str()) != 0)
            return "cannot rename " + e.temporary;
        folders.insert(Folder(e.destination));
    }
    for (const std::string& folder : folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0)
            return "cannot sync " + folder;
        ::close(fd);
    }
    group.clear();
    return {};
}

} // namespace

std::string WriteFloorFiles(const std::string& root, const std::string& manifest) {
    std::ifstream lines(manifest);
    if (!lines)
        return "cannot read " + manifest;
    std::vector<Entry> group;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            if (std::string error = WriteGroup(group); !error.empty())
                return error;
            continue;
        }
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return "no tab in " + manifest + ": " + line;
        std::ifstream source(line.substr(tab + 1), std::ios::binary);
        std::ostringstream bytes;
        bytes << source.rdbuf();
        group.push_back({root + "/" + line.substr(0, tab), {}, bytes.str()});
    }
    // The last group needs no blank line after it; an empty group writes nothing.
    return WriteGroup(group);
}
