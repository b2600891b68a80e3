// The floor's writes: the program's transaction with nothing more.
#include "tools/bench-startup/floor_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace {

// One file on its way to disk. WriteTemporary fills in temporary and opens fd, which stays open
// until WriteGroup or WriteCopies closes it before the rename to destination.
struct Entry {
    std::string destination;
    std::string temporary;
    std::string bytes;
    int fd = -1;
};

std::string Folder(const std::string& path) {
    // A path without a slash comes back whole, because npos as a length takes everything.
    return path.substr(0, path.rfind('/'));
}

std::string NameOf(const std::string& path) {
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    return path.substr(path.rfind('/') + 1);
}

// Syncing a file does not make its name durable; that takes an fsync of the folder holding it. As
// elsewhere here, an empty text means success.
std::string SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        return "cannot sync " + folder;
    ::close(fd);
    return {};
}

// The folders the group's files go into that are not there yet, made as the program makes the
// generations' folder: each made, then the folder holding it synced.
std::string MakeFolders(const std::vector<Entry>& group) {
    std::set<std::string> made;
    for (const Entry& e : group) {
        const std::string folder = Folder(e.destination);
        if (made.count(folder))
            continue;
        // Makes one level only, so the parent must exist. A folder already there needs no sync of
        // its parent and is passed over.
        if (::mkdir(folder.c_str(), 0777) != 0) {
            if (errno != EEXIST)
                return "cannot make " + folder;
            continue;
        }
        made.insert(folder);
        if (std::string error = SyncFolder(Folder(folder)); !error.empty())
            return error;
    }
    return {};
}

// The intent record: where the program puts it (beside the configuration) and about its size.
Entry IntentRecord(const std::vector<Entry>& group) {
    // The group must not be empty; WriteGroup returns before this call when it is.
    std::string folder = Folder(group.front().destination);
    for (const Entry& e : group)
        if (NameOf(e.destination).rfind("mediasvc.", 0) == 0) {
            folder = Folder(e.destination);
            break;
        }
    Entry record{folder + "/mediasvc.trn", {}, "[Intent]\r\n", -1};
    for (const Entry& e : group)
        record.bytes += e.destination + "=" + std::to_string(e.bytes.size()) + " " +
                        std::string(64, '0') + " " + std::string(64, '0') + "\r\n";
    return record;
}

std::string WriteTemporary(Entry& e, size_t number, bool writeback = true) {
    // The temporary sits in the destination's own folder so that the rename stays within one file
    // system and replaces the file in one step. The number keeps temporaries in one folder apart.
    e.temporary = Folder(e.destination) + "/.~floor" + std::to_string(number);
    e.fd = ::open(e.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (e.fd < 0)
        return "cannot create " + e.temporary;
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped; an empty
    // file skips it.
    for (size_t at = 0; at < e.bytes.size();) {
        const ssize_t n = ::write(e.fd, e.bytes.data() + at, e.bytes.size() - at);
        if (n <= 0)
            return "cannot write " + e.temporary;
        at += static_cast<size_t>(n);
    }
    // Only starts the writeback, with length 0 meaning to the end of the file. It promises no
    // durability, so its result is ignored and WriteGroup still calls fsync.
    if (writeback)
        ::sync_file_range(e.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return {};
}

// A generation's copies of what a Config wrote, written after the transaction and never synced:
// each is worth only what its digest in the record vouches for.
bool WrittenCopy(const Entry& e) {
    const std::string name = NameOf(e.destination);
    // The name needs something before the extension: "A.CFW" counts, ".CFW" alone does not. Case
    // matters.
    return name.size() > 4 && (name.compare(name.size() - 4, 4, ".CFW") == 0 ||
                               name.compare(name.size() - 4, 4, ".NCW") == 0);
}

std::string WriteCopies(std::vector<Entry>& copies) {
    for (Entry& e : copies) {
        if (std::string error =
                WriteTemporary(e, 1000 + static_cast<size_t>(&e - copies.data()), false);
            !error.empty())
            return error;
        if (::close(e.fd) != 0 || ::rename(e.temporary.c_str(), e.destination.c_str()) != 0)
            return "cannot put " + e.temporary + " in place";
    }
    copies.clear();
    return {};
}

std::string WriteGroup(std::vector<Entry>& group) {
    std::vector<Entry> copies;
    // Moves the copies out while both lists keep the manifest's order.
    for (auto e = group.begin(); e != group.end();)
        if (WrittenCopy(*e)) {
            copies.push_back(std::move(*e));
            e = group.erase(e);
        } else {
            ++e;
        }
    // True for a group of copies only and for an empty one, as two blank lines in a row give;
    // neither needs an intent record.
    if (group.empty())
        return WriteCopies(copies);
    // Must precede the temporaries, which are created in these folders. Copies are already set
    // aside, so a folder that only they use must exist beforehand.
    if (std::string error = MakeFolders(group); !error.empty())
        return error;
    Entry record = IntentRecord(group);
    for (Entry& e : group)
        if (std::string error = WriteTemporary(e, static_cast<size_t>(&e - group.data()));
            !error.empty())
            return error;
    // Takes the next free number: with three files using 0 to 2, the record gets 3.
    if (std::string error = WriteTemporary(record, group.size()); !error.empty())
        return error;
    // The record joins the group just for the sync loop, then is taken out again so that the later
    // renames leave it alone.
    group.push_back(std::move(record));
    for (Entry& e : group)
        if (::fsync(e.fd) != 0 || ::close(e.fd) != 0)
            return "cannot sync " + e.temporary;
    record = std::move(group.back());
    group.pop_back();
    // A set, so files sharing a folder cost one sync. The record's folder is among them, since
    // IntentRecord picks it from the group.
    std::set<std::string> folders;
    for (const Entry& e : group)
        folders.insert(Folder(e.destination));
    if (::rename(record.temporary.c_str(), record.destination.c_str()) != 0)
        return "cannot rename " + record.temporary;
    // Has to finish before the first destination is replaced, or a power cut could leave replaced
    // files with no record of them.
    for (const std::string& folder : folders)
        if (std::string error = SyncFolder(folder); !error.empty())
            return error;
    for (const Entry& e : group)
        if (::rename(e.temporary.c_str(), e.destination.c_str()) != 0)
            return "cannot rename " + e.temporary;
    // Makes the replacements durable while the record still exists; only then may it go.
    for (const std::string& folder : folders)
        if (std::string error = SyncFolder(folder); !error.empty())
            return error;
    if (::unlink(record.destination.c_str()) != 0)
        return "cannot remove " + record.destination;
    // The caller fills the same vector again for its next group.
    group.clear();
    return WriteCopies(copies);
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
        if (!source)
            return "cannot read " + line.substr(tab + 1);
        std::ostringstream bytes;
        // An empty source sets the stream's fail bit but still yields an empty text, so the file
        // is written empty.
        bytes << source.rdbuf();
        group.push_back({root + "/" + line.substr(0, tab), {}, bytes.str()});
    }
    // The last group needs no blank line after it.
    return WriteGroup(group);
}
