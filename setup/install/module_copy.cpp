// The module copy's list through the setup toolkit, and the toolkit wrappers with their one error
// policy: a toolkit failure ends the program.
#include "setup/install/module_copy.h"

#include "setup/install/fatal_exit.h"
#include "setup/install/source_directory.h"
#include "setup/model/setup_state.h"

#include "platform/setupkit/inf_file.h"
#include "platform/setupkit/install.h"
#include "platform/win/kernel/file_batch.h"
#include "platform/win/kernel/host_files.h"

#include <optional>

namespace {

constexpr uint16_t sourceBufferSize = 255;
const char* const setupInfName = "KVSETUP.INF";
const char* const moduleSection = "KVNLMS";
const char* const sourceSymbol = "STF_SRCDIR";

// The name of a patched path ("k:mediasvc.cfg" names mediasvc.cfg).
std::string FileNameOf(const std::string& path) {
    return path.size() > 2 && path[1] == ':' ? path.substr(2) : path;
}

// A module named like the configuration, the stop script or a backup of them would replace that
// file in the copy: refused like any failure of the copy, before anything is copied.
void RefuseOwnFileNames(const SetupState& state) {
    for (const ServerFilePaths* file : {&state.config, &state.stopScript})
        for (const std::string* path : {&file->path, &file->backupPath, &file->firstBackupPath})
            if (!path->empty() && setupkit::FCopyListHasFile(FileNameOf(*path)) != 0)
                AbortSetup();
}

} // namespace

void QueueModules(const SetupState& state) {
    OpenSetupInf(JoinPath(sourceDirectory, setupInfName));
    std::string source;
    ReadSetupSymbol(sourceSymbol, source, sourceBufferSize);
    const std::string destination{static_cast<char>('a' + state.mappedDrive - 1), ':', '\\'};
    ClearCopyList();
    QueueSectionFiles(moduleSection, source, destination);
    RefuseOwnFileNames(state);
}

std::vector<std::string> ModuleNames() {
    std::vector<std::string> names;
    const std::optional<std::string> text =
        win::ReadFileBytes(JoinPath(sourceDirectory, setupInfName), win::kTextFileLimit);
    std::string error;
    const std::optional<setupkit::InfFile> inf =
        text ? setupkit::InfFile::Parse(*text, error) : std::nullopt;
    if (const std::vector<setupkit::InfFileLine>* lines =
            inf ? inf->Section(moduleSection) : nullptr)
        for (const setupkit::InfFileLine& line : *lines)
            if (setupkit::IsPlainFileName(line.name))
                names.push_back(line.name);
    return names;
}

std::string JoinPath(const std::string& first, const std::string& second) {
    return first + second;
}

void OpenSetupInf(const std::string& path) {
    if (setupkit::FOpenInf(path, 1, 0) == 0)
        AbortSetup();
}

std::string& ReadSetupSymbol(const std::string& name, std::string& buffer, uint16_t bufferSize) {
    if (name.empty())
        AbortSetup();
    const int16_t length =
        setupkit::CbGetSymbolValue(name, buffer, static_cast<int16_t>(bufferSize));
    if (length >= static_cast<int>(bufferSize)) {
        ShowToolkitError("Buffer Overflow", "MS-Setup Error");
        AbortSetup();
    }
    return buffer;
}

void ClearCopyList() {
    setupkit::ResetCopyList();
}

void QueueSectionFiles(const std::string& section, const std::string& sourceDirectory,
                       const std::string& destinationDirectory) {
    if (setupkit::FAddSectionFilesToCopyList(section, sourceDirectory, destinationDirectory) == 0)
        AbortSetup();
}
