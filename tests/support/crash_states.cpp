// The crash states of a recorded run.
#include "tests/support/crash_states.h"

#include "tests/support/network_fixture.h"

#include <filesystem>
#include <set>

namespace test_support {
namespace {

namespace fs = std::filesystem;

// Everything before the last slash, without the slash, so "a/b/c.cfg" gives "a/b". The watched
// folders are matched against this text exactly, so they must be spelled the same way, with no
// slash at the end. A path with no slash comes back whole.
std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// The names in a folder refer to an inode by its index, so the bytes stay with the file through a
// rename. Writes only append and a sync copies everything, so durable is always a prefix of
// written.
struct Inode {
    std::string durable; // bytes as of the last sync
    std::string written; // every byte written
};

// A change of a folder's names not yet synced.
struct NameChange {
    enum Kind { Create, Rename, Remove } kind;
    std::string name;   // the name created, renamed to, or removed
    std::string source; // a rename's old name
    int inode = -1;
    size_t call = 0;
};

// Pending holds the changes since the last folder sync in call order; replaying them over durable
// depends on that order.
struct Folder {
    std::map<std::string, int> durable; // names as of the last sync
    std::map<std::string, int> now;     // names as the run saw them
    std::vector<NameChange> pending;
};

// What became of the bytes written after a file's last sync. One value applies to all files of a
// state.
enum class Data { Lost, Cut, Kept };

// Names and bytes reach the disk independently: a file sync leaves the names pending, and a folder
// sync leaves the bytes unsynced.
struct Model {
    std::vector<Inode> inodes;
    std::map<std::string, Folder> folders;

    int Find(const std::string& path) const {
        auto folder = folders.find(FolderOf(path));
        if (folder == folders.end())
            return -1;
        auto found = folder->second.now.find(path);
        return found == folder->second.now.end() ? -1 : found->second;
    }

    void Apply(const win::FileCall& call, size_t number) {
        switch (call.kind) {
        // A create always takes a new inode, even over an existing name. The durable name keeps
        // pointing at the old bytes, so if the create is dropped the old file is still there, and
        // if it is kept with its data lost the file is empty.
        case win::FileCall::Create: {
            Folder& folder = folders[FolderOf(call.path)];
            inodes.push_back({});
            const int inode = static_cast<int>(inodes.size()) - 1;
            folder.now[call.path] = inode;
            folder.pending.push_back({NameChange::Create, call.path, {}, inode, number});
            break;
        }
        case win::FileCall::Write:
            if (int inode = Find(call.path); inode >= 0)
                inodes[inode].written += call.data;
            break;
        case win::FileCall::Sync:
            if (int inode = Find(call.path); inode >= 0)
                inodes[inode].durable = inodes[inode].written;
            break;
        // The names seen by the run become the starting point of later states, and nothing before
        // this call can be dropped any more.
        case win::FileCall::SyncFolder: {
            Folder& folder = folders[call.path];
            folder.durable = folder.now;
            folder.pending.clear();
            break;
        }
        case win::FileCall::Rename: {
            Folder& folder = folders[FolderOf(call.target)];
            // The inode has to be looked up before the old name is erased from now.
            const int inode = Find(call.path);
            folder.now.erase(call.path);
            folder.now[call.target] = inode;
            folder.pending.push_back({NameChange::Rename, call.target, call.path, inode, number});
            break;
        }
        case win::FileCall::Remove: {
            Folder& folder = folders[FolderOf(call.path)];
            const int inode = Find(call.path);
            folder.now.erase(call.path);
            folder.pending.push_back({NameChange::Remove, call.path, {}, inode, number});
            break;
        }
        }
    }

    // The names of a folder after the chosen changes (one flag a pending change) reached the
    // disk.
    static std::map<std::string, int> Names(const Folder& folder, const std::vector<bool>& kept) {
        std::map<std::string, int> names = folder.durable;
        for (size_t i = 0; i < folder.pending.size(); ++i) {
            const NameChange& change = folder.pending[i];
            if (!kept[i])
                continue;
            if (change.kind == NameChange::Create) {
                names[change.name] = change.inode;
            } else if (change.kind == NameChange::Rename) {
                // The old name goes only if it still means the renamed file. Say tmp is durably
                // inode 0, is created again as inode 1 and then renamed to cfg. With the create
                // dropped and the rename kept, cfg is inode 1 and tmp stays as inode 0.
                auto source = names.find(change.source);
                if (source != names.end() && source->second == change.inode)
                    names.erase(source);
                names[change.name] = change.inode;
            } else {
                names.erase(change.name);
            }
        }
        return names;
    }

    // Cut keeps half of the unsynced bytes, rounded down: with "ab" synced and "abcdefg" written,
    // five bytes are unsynced, two survive, and the result is "abcd".
    std::string Bytes(int inode, Data data) const {
        const Inode& file = inodes[inode];
        const std::string unsynced = file.written.substr(file.durable.size());
        switch (data) {
        case Data::Lost:
            return file.durable;
        case Data::Cut:
            return file.durable + unsynced.substr(0, unsynced.size() / 2);
        case Data::Kept:
            break;
        }
        return file.written;
    }
};

// Which of a folder's pending changes each choice stands for: one change each, or, with the
// creations together, one for all of them.
std::vector<std::vector<size_t>> Choices(const Folder& folder, Creates creates) {
    std::vector<std::vector<size_t>> choices;
    std::vector<size_t> creations;
    for (size_t i = 0; i < folder.pending.size(); ++i) {
        if (creates == Creates::Together && folder.pending[i].kind == NameChange::Create)
            creations.push_back(i);
        else
            choices.push_back({i});
    }
    // An empty choice would double the combinations without changing any state.
    if (!creations.empty())
        choices.push_back(creations);
    return choices;
}

} // namespace

// The folders are read here, so the object must be built before the recorded run starts; Build
// replays the calls from this snapshot.
CrashStates::CrashStates(std::vector<std::string> folderPaths, Creates creates)
    : folders(std::move(folderPaths)), creates(creates) {
    before = Now();
}

// Only regular files directly in the folders count. A folder that can't be opened adds no files.
std::map<std::string, std::string> CrashStates::Now() const {
    std::map<std::string, std::string> files;
    for (const std::string& folder : folders) {
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
            if (entry.is_regular_file(ignored))
                files[entry.path().string()] = *ReadHostFile(entry.path().string());
        }
    }
    return files;
}

// Works on the model alone and leaves the disk untouched; Apply puts a chosen state there.
std::vector<CrashState> CrashStates::Build(const std::vector<win::FileCall>& calls) const {
    Model model;
    for (const std::string& folder : folders)
        model.folders[folder];
    for (const auto& [path, bytes] : before) {
        // Files present at the start count as fully synced, both name and bytes.
        model.inodes.push_back({bytes, bytes});
        const int inode = static_cast<int>(model.inodes.size()) - 1;
        model.folders[FolderOf(path)].durable[path] = inode;
        model.folders[FolderOf(path)].now[path] = inode;
    }
    const std::set<std::string> watched(folders.begin(), folders.end());
    // A folder sync carries the folder itself as its path; other calls are judged by the parent of
    // their path, a rename by its old name.
    auto inside = [&](const win::FileCall& call) {
        return watched.count(call.kind == win::FileCall::SyncFolder ? call.path
                                                                    : FolderOf(call.path)) > 0;
    };

    std::vector<CrashState> states;
    std::set<std::map<std::string, std::string>> seen;
    // Tries each subset of the choices with each fate of the data: two choices give 4 x 3 = 12
    // candidates before duplicates are dropped.
    auto add = [&](const std::string& when) {
        // Every choice of kept changes over all folders.
        std::vector<std::pair<const Folder*, std::vector<std::vector<size_t>>>> changed;
        size_t count = 0;
        for (const std::string& name : folders) {
            const Folder& folder = model.folders[name];
            changed.push_back({&folder, Choices(folder, creates)});
            count += changed.back().second.size();
        }
        // With nothing pending this is 1, so the three data variants are still tried.
        const size_t combinations = size_t(1) << count;
        for (size_t mask = 0; mask < combinations; ++mask) {
            for (Data data : {Data::Lost, Data::Cut, Data::Kept}) {
                CrashState state;
                size_t bit = 0;
                size_t keptCount = 0, pendingCount = 0;
                for (const auto& [folder, choices] : changed) {
                    std::vector<bool> kept(folder->pending.size());
                    for (const std::vector<size_t>& choice : choices) {
                        // The bit number runs on across the folders. With one choice in each of
                        // two folders, mask 2 drops the first and keeps the second.
                        const bool keep = (mask >> bit++) & 1;
                        for (size_t i : choice)
                            kept[i] = keep;
                    }
                    for (bool keep : kept)
                        keptCount += keep;
                    pendingCount += kept.size();
                    for (const auto& [path, inode] : Model::Names(*folder, kept))
                        state.files[path] = model.Bytes(inode, data);
                }
                // Seen spans the whole run, so a state is described by the first call and the
                // first data variant that produce it.
                if (!seen.insert(state.files).second)
                    continue;
                state.description = when + ", " + std::to_string(keptCount) + " of " +
                                    std::to_string(pendingCount) + " name changes kept, data " +
                                    (data == Data::Lost  ? "lost"
                                     : data == Data::Cut ? "cut"
                                                         : "kept");
                states.push_back(std::move(state));
            }
        }
    };
    add("before the first call");
    for (size_t i = 0; i < calls.size(); ++i) {
        // Skipped calls still use up a number, so descriptions count positions in the full
        // recording, from 1.
        if (!inside(calls[i]))
            continue;
        model.Apply(calls[i], i);
        // Indexed by the call's kind, so the order must match the enumerators of win::FileCall.
        const char* kinds[] = {"create", "write", "sync", "sync folder", "rename", "remove"};
        add("after call " + std::to_string(i + 1) + " (" + kinds[calls[i].kind] + " " +
            calls[i].path.substr(calls[i].path.rfind('/') + 1) + ")");
    }
    return states;
}

// A state lists all the files of the folders, so the folders are emptied first; otherwise files
// missing from the state would survive. A subfolder with contents stays, as its removal fails and
// the error is ignored.
void CrashStates::Apply(const CrashState& state) const {
    for (const std::string& folder : folders) {
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
            fs::remove(entry.path(), ignored);
    }
    for (const auto& [path, bytes] : state.files)
        WriteHostFile(path, bytes);
}

} // namespace test_support
