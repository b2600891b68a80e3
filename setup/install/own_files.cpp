// The program's own files of the chosen server.
#include "setup/install/own_files.h"

#include "setup/install/generation_store.h"
#include "setup/install/module_copy.h"
#include "setup/model/setup_state.h"
#include "setup/server/server_drive.h"

#include "platform/win/kernel/file_writers.h"
#include "platform/win/kernel/no_case.h"

namespace {

// The name of a path pattern ("?:mediasvc.cfg" names mediasvc.cfg).
std::string NameOfPattern(const std::string& pattern) {
    // The cut is at the first colon; a pattern without one is taken whole as the name.
    const size_t colon = pattern.find(':');
    std::string name = colon == std::string::npos ? pattern : pattern.substr(colon + 1);
    // One leading backslash goes as well, so "?:\kstop.ncf" and "?:kstop.ncf" both give kstop.ncf,
    // the bare form that PlaceOf compares with a path's last name.
    if (!name.empty() && name.front() == '\\')
        name.erase(0, 1);
    return name;
}

} // namespace

// A pattern left empty gives an empty name here; PlaceOf matches no file to an empty name, so it
// needs no special case.
OwnFiles OwnFilesOf(const SetupState& state) {
    OwnFiles own;
    own.homeFolder = ServerFolderName(state, ServerDrive::Folder::Home);
    own.systemFolder = ServerFolderName(state, ServerDrive::Folder::System);
    own.historyFolder = HistoryFolder(state);
    own.config = NameOfPattern(state.config.path);
    own.configBackup = NameOfPattern(state.config.backupPath);
    own.configFirst = NameOfPattern(state.config.firstBackupPath);
    own.script = NameOfPattern(state.stopScript.path);
    own.scriptBackup = NameOfPattern(state.stopScript.backupPath);
    own.scriptFirst = NameOfPattern(state.stopScript.firstBackupPath);
    own.modules = ModuleNames();
    return own;
}

bool RecordSourcesSafe(const IntentRecord& record) {
    for (const RecordFile& file : record.files) {
        // Backups are not judged for themselves, only as a source of the installed file whose
        // saved path they write.
        if (file.kind != RecordFile::Kind::Installed)
            continue;
        std::vector<std::string> sources;
        if (!file.Removal())
            sources.push_back(StagedPath(file));
        if (!file.saved.empty())
            sources.push_back(file.saved);
        // The old bytes may still be in the temporary of the backup entry that writes the saved
        // path, so that temporary counts as a source too.
        for (const RecordFile& other : record.files)
            if (other.kind == RecordFile::Kind::Backup && win::EqualNoCase(other.path, file.saved))
                sources.push_back(StagedPath(other));
        // One source that fails decides for the whole record; a record with no installed file
        // passes.
        for (const std::string& source : sources)
            if (!win::ChangedOnlyByWritersOf(source, file.path))
                return false;
    }
    return true;
}
