// The scoped mapping of a folder of the server.
#include "setup/server/server_drive.h"

#include "setup/model/setup_state.h"
#include "setup/server/drive_mapping.h"

// Maps a server folder for the life of an object and turns paths on the mapped drive into the
// server's own names; the folder name is worked out whether or not the mapping succeeds.
std::string ServerFolderName(const SetupState& state, ServerDrive::Folder folder) {
    return folder == ServerDrive::Folder::Home ? state.homePath + "\\NLM"
                                               : state.serverName + "/SYS:\\SYSTEM";
}

ServerDrive::ServerDrive(SetupState& state, Folder folder)
    : state(state), folderName(ServerFolderName(state, folder)) {
    mapped = (folder == Folder::Home ? MapHomeDrive(state) : MapSystemDrive(state)) == 0;
}

ServerDrive::~ServerDrive() {
    if (mapped)
        ReleaseTemporaryDrive(state);
}

std::string OnServer(const std::string& folder, const std::string& mappedPath) {
    // Without a colon, find gives npos and adding 1 wraps to 0, so the whole path is kept. Both
    // "k:a.cfg" and "k:\a.cfg" end as "a.cfg".
    std::string name = mappedPath.substr(mappedPath.find(':') + 1);
    if (!name.empty() && name.front() == '\\')
        name.erase(0, 1);
    return folder + "\\" + name;
}
