// Temporary drive mapping.
#include "setup/server/drive_mapping.h"

#include "setup/model/setup_state.h"

#include "platform/netware/client.h"
#include "platform/win/kernel/drives.h"

namespace {

// Maps a letter to a server directory for a short time and undoes it later. MapHomeDrive and
// MapSystemDrive build the network path, MapTemporaryDrive finds and maps a letter, and that
// letter goes into the file's path patterns. SetupState carries the saved drive, the saved
// directory and the mapped drive from the mapping to ReleaseTemporaryDrive, so a second mapping
// before the release overwrites what the first one saved.
constexpr int16_t firstLetter = 7; // G: letters A to F are never taken
constexpr int16_t lastLetter = 26; // Z

constexpr size_t savedDirectorySize = 256;

// The "?" of a path pattern becomes the lower-case letter of the mapped drive.
void PutLetter(std::string& path, int16_t drive) {
    // Drive numbers count from 1: drive 11 gives 'a' + 10, so "?:mediasvc.cfg" becomes
    // "k:mediasvc.cfg". The first character is replaced whatever it is, so a pattern can take a
    // new letter at a later mapping.
    if (!path.empty())
        path[0] = static_cast<char>('a' + drive - 1);
}

} // namespace

int16_t MapTemporaryDrive(SetupState& state, const std::string& path) {
    win::GetCurrentDirectory(state.savedDirectory, savedDirectorySize);
    state.savedDrive = static_cast<int16_t>(win::GetCurrentDrive());
    bool examined = false;
    for (int16_t drive = lastLetter; drive >= firstLetter; --drive) {
        // GetDriveType counts drives from 0 and the client from 1, hence drive - 1: Z is 26 here
        // and 25 there.
        if (!examined && win::GetDriveType(drive - 1) != win::DRIVE_REMOTE)
            continue;
        // Status 0 means the letter is already in use.
        if (netware::GetDriveStatus(drive, 0, nullptr, nullptr, nullptr) == 0) {
            examined = true;
            continue;
        }
        char server[48] = "";
        uint16_t connection = 0;
        netware::ParseNetworkPath(path.c_str(), server, &connection, nullptr, nullptr);
        size_t slash = path.find('/');
        if (slash == std::string::npos)
            return 0;
        // The connection stands for the server, so only the part after the slash is passed:
        // "SALES/SYS:\SYSTEM" gives "SYS:\SYSTEM".
        if (netware::MapDrive(drive, connection, 0, path.c_str() + slash + 1, 0) != 0) {
            examined = true;
            continue;
        }
        return drive;
    }
    return 0;
}

// Walks the letters by the same rules as MapTemporaryDrive but maps nothing; a change to one scan
// must be made in the other.
bool TemporaryDriveCanBeMapped() {
    bool examined = false;
    for (int16_t drive = lastLetter; drive >= firstLetter; --drive) {
        if (!examined && win::GetDriveType(drive - 1) != win::DRIVE_REMOTE)
            continue;
        if (netware::GetDriveStatus(drive, 0, nullptr, nullptr, nullptr) != 0)
            return true;
        examined = true;
    }
    return false;
}

void ReleaseTemporaryDrive(SetupState& state) {
    // The program leaves the mapped drive before its letter is deleted.
    win::ChangeDrive(state.savedDrive);
    win::ChangeDirectory(state.savedDirectory);
    netware::DeleteDriveMapping(static_cast<uint16_t>(state.mappedDrive), 0);
}

namespace {

// Maps path and, on success, puts the drive's letter into the file's path patterns.
int16_t MapAndPutLetter(SetupState& state, const std::string& path, ServerFilePaths& file) {
    state.mappedDrive = MapTemporaryDrive(state, path);
    if (state.mappedDrive == 0)
        return -1;
    for (std::string* pattern : {&file.path, &file.backupPath, &file.firstBackupPath})
        PutLetter(*pattern, state.mappedDrive);
    return 0;
}

} // namespace

int16_t MapHomeDrive(SetupState& state) {
    return MapAndPutLetter(state, state.homePath + "\\NLM", state.config);
}

int16_t MapSystemDrive(SetupState& state) {
    return MapAndPutLetter(state, state.serverName + "/SYS:\\SYSTEM", state.stopScript);
}
