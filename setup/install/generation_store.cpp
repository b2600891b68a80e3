// The generations of a server: records and kept files in the home directory's HISTORY folder.
#include "setup/install/generation_store.h"

#include "setup/config/server_files.h"
#include "setup/install/change_preview.h"
#include "setup/model/setup_state.h"

#include "platform/win/kernel/digest.h"
#include "platform/win/kernel/file_batch.h"
#include "platform/win/kernel/folders.h"
#include "platform/win/kernel/system_info.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t recordLimit = 64 * 1024;

std::string HistoryFolder(const SetupState& state) {
    return state.homePath + "\\HISTORY";
}

std::string HistoryName(int number, const char* extension) {
    char name[16];
    std::snprintf(name, sizeof name, "G%05d.%s", number, extension);
    return name;
}

std::string RecordPath(const SetupState& state, int number) {
    return HistoryFolder(state) + "\\" + HistoryName(number, "GEN");
}

// The number of a record's file name ("G00012.GEN", any case), or -1.
int RecordNumber(const std::string& name) {
    if (name.size() != 10 || (name[0] != 'G' && name[0] != 'g') ||
        (name.substr(6) != ".GEN" && name.substr(6) != ".gen"))
        return -1;
    int number = 0;
    for (size_t i = 1; i < 6; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// The numbers of the records in the folder, ascending, whatever their content.
std::vector<int> RecordNumbers(const SetupState& state) {
    std::vector<int> numbers;
    for (const std::string& name :
         win::ListFolderFiles(HistoryFolder(state)).value_or(std::vector<std::string>()))
        if (const int number = RecordNumber(name); number >= 0)
            numbers.push_back(number);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Removes a generation: its record first, so that no record ever names a file that is gone.
void RemoveGeneration(const SetupState& state, int number) {
    if (win::RemoveFileAt(RecordPath(state, number))) {
        win::RemoveFileAt(SavedConfigPath(state, number));
        win::RemoveFileAt(SavedScriptPath(state, number));
    }
}

// Every generation but the first state and the last generationsKept goes.
void RemoveOldGenerations(const SetupState& state) {
    std::vector<int> numbers = RecordNumbers(state);
    numbers.erase(std::remove(numbers.begin(), numbers.end(), 0), numbers.end());
    if (numbers.size() <= static_cast<size_t>(generationsKept))
        return;
    for (size_t i = 0; i + generationsKept < numbers.size(); ++i)
        RemoveGeneration(state, numbers[i]);
}

} // namespace

std::optional<std::string> FileNow::Digest() const {
    if (!bytes)
        return std::nullopt;
    return win::Sha256Hex(*bytes);
}

std::string ConfigOnServer(const SetupState& state) {
    return OnServer(HomeFolder(state), state.configPath);
}

std::string ScriptOnServer(const SetupState& state) {
    return OnServer(SystemFolder(state), state.stopScriptPath);
}

std::string SavedConfigPath(const SetupState& state, int number) {
    if (number == 0)
        return OnServer(HomeFolder(state), state.configFirstBackupPath);
    return HistoryFolder(state) + "\\" + HistoryName(number, "CFG");
}

std::string SavedScriptPath(const SetupState& state, int number) {
    if (number == 0)
        return OnServer(SystemFolder(state), state.stopScriptFirstBackupPath);
    return HistoryFolder(state) + "\\" + HistoryName(number, "NCF");
}

FileNow ReadFileNow(const std::string& serverPath) {
    FileNow now;
    if (!ServerFileExists(serverPath))
        return now;
    std::string bytes;
    if (ReadWholeFile(serverPath, bytes) != 0)
        now.readable = false;
    else
        now.bytes = std::move(bytes);
    return now;
}

int16_t LoadGenerations(const SetupState& state, std::vector<Generation>& generations) {
    generations.clear();
    for (int number : RecordNumbers(state)) {
        const std::optional<std::string> text =
            win::ReadFileBytes(RecordPath(state, number), recordLimit);
        std::optional<Generation> generation;
        if (text)
            generation = ParseGeneration(*text);
        if (!generation || generation->number != number)
            return -1;
        generations.push_back(*generation);
    }
    return 0;
}

int UndoTarget(const std::vector<Generation>& generations) {
    auto find = [&](int number) -> const Generation* {
        for (const Generation& generation : generations)
            if (generation.number == number && generation.finished)
                return &generation;
        return nullptr;
    };
    int number = generations.empty() ? 0 : generations.back().number;
    while (number >= 1) {
        const Generation* generation = find(number);
        if (!generation) {
            --number;
        } else if (generation->kind == Generation::Kind::Restore) {
            number = std::min(number, generation->returns) - 1;
        } else if (generation->kind == Generation::Kind::Config) {
            return number;
        } else {
            break;
        }
    }
    return 0;
}

int16_t GenerationRecord::Begin(const SetupState& state, Generation::Kind kind, int returns,
                                const FileNow& config, const FileNow& script) {
    begun = false;
    if (!config.readable || !script.readable)
        return 0;
    if (!win::CreateFolder(HistoryFolder(state)))
        return -1;
    const std::vector<int> numbers = RecordNumbers(state);
    win::FileBatch batch;
    std::vector<int> saved;
    std::vector<int> records;
    auto save = [&](const std::string& path, const std::string& bytes) {
        const int entry = batch.Replace(path, bytes);
        saved.push_back(entry);
        return entry >= 0;
    };
    bool queued = true;
    if (numbers.empty() || numbers.front() != 0) {
        // The first state: the first-state backups when an earlier run made them, else the
        // files as they are now, which become those backups.
        Generation first;
        first.kind = Generation::Kind::First;
        first.finished = true;
        first.time = win::GetUtcTimeText();
        first.workstation = win::GetComputerName();
        for (auto [now, path, digests] :
             {std::tuple{&config, SavedConfigPath(state, 0), &first.config},
              std::tuple{&script, SavedScriptPath(state, 0), &first.script}}) {
            const FileNow kept = ReadFileNow(path);
            if (kept.bytes) {
                digests->before = kept.Digest();
            } else if (now->bytes) {
                digests->before = now->Digest();
                queued = queued && save(path, *now->bytes);
            }
            digests->after = digests->before;
        }
        const int entry = batch.Replace(RecordPath(state, 0), GenerationText(first));
        records.push_back(entry);
        queued = queued && entry >= 0;
    }
    generation = Generation();
    generation.number = numbers.empty() ? 1 : std::max(1, numbers.back() + 1);
    generation.kind = kind;
    generation.returns = returns;
    generation.time = win::GetUtcTimeText();
    generation.workstation = win::GetComputerName();
    generation.config.before = config.Digest();
    generation.script.before = script.Digest();
    if (config.bytes)
        queued = queued && save(SavedConfigPath(state, generation.number), *config.bytes);
    if (script.bytes)
        queued = queued && save(SavedScriptPath(state, generation.number), *script.bytes);
    const int entry =
        batch.Replace(RecordPath(state, generation.number), GenerationText(generation));
    records.push_back(entry);
    if (!queued || entry < 0 || batch.Write() >= 0)
        return -1;
    // The kept files before the records that name them.
    if (!batch.PutInPlace(saved) || !batch.PutInPlace(records))
        return -1;
    begun = true;
    return 0;
}

int16_t GenerationRecord::Finish(const SetupState& state) {
    if (!begun)
        return 0;
    begun = false;
    const FileNow config = ReadFileNow(ConfigOnServer(state));
    const FileNow script = ReadFileNow(ScriptOnServer(state));
    generation.config.after = config.Digest();
    generation.script.after = script.Digest();
    if (generation.config.after == generation.config.before &&
        generation.script.after == generation.script.before) {
        RemoveGeneration(state, generation.number);
        return 0;
    }
    generation.finished = true;
    win::FileBatch batch;
    const int entry =
        batch.Replace(RecordPath(state, generation.number), GenerationText(generation));
    if (entry < 0 || batch.Write() >= 0 || !batch.PutInPlace({entry}))
        return -1;
    RemoveOldGenerations(state);
    return 0;
}
