// The generations of a server: records and kept files in the home directory's HISTORY folder.
#include "setup/install/generation_store.h"

#include "setup/config/server_file.h"
#include "setup/model/setup_state.h"
#include "setup/model/string_ids.h"
#include "setup/server/server_drive.h"

#include "platform/win/kernel/digest.h"
#include "platform/win/kernel/file_batch.h"
#include "platform/win/kernel/file_calls.h"
#include "platform/win/kernel/file_writers.h"
#include "platform/win/kernel/folders.h"
#include "platform/win/kernel/no_case.h"
#include "platform/win/kernel/system_info.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t recordLimit = 64 * 1024;
constexpr int maxNumber = 99999; // five digits

// Five padded digits give the ten characters RecordNumber expects: 12 with GEN becomes G00012.GEN.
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
    // Five digits cannot pass 99999, so the int does not overflow; 00012 goes 0, 0, 0, 1, 12.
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
    // A folder that gives no list counts as one without records, so numbering then starts at 1.
    for (const std::string& name :
         win::ListFolderFiles(HistoryFolder(state)).value_or(std::vector<std::string>()))
        if (const int number = RecordNumber(name); number >= 0)
            numbers.push_back(number);
    // Callers rely on this order: front() shows whether generation 0 exists, back() is the highest
    // number, and pruning takes the oldest first.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Whether name is of the store's forms: a record or a kept file (Gnnnnn.GEN, .CFG, .NCF,
// .CFW, .NCW, .Mkk), or a temporary of the file layer on its way to one.
bool OfTheStoresForm(const std::string& name) {
    if (name.size() == 18 && name.compare(0, 2, ".~") == 0)
        return true;
    if (name.size() != 10 || (name[0] != 'G' && name[0] != 'g') || name[6] != '.' ||
        name.substr(1, 5).find_first_not_of("0123456789") != std::string::npos)
        return false;
    const std::string extension = name.substr(7);
    return win::EqualNoCase(extension, "GEN") || win::EqualNoCase(extension, "CFG") ||
           win::EqualNoCase(extension, "NCF") || win::EqualNoCase(extension, "CFW") ||
           win::EqualNoCase(extension, "NCW") ||
           ((extension[0] == 'M' || extension[0] == 'm') &&
            extension.find_first_not_of("0123456789", 1) == std::string::npos);
}

// The store's files of generation number, by name.
std::vector<std::string> FilesOf(const std::vector<std::string>& names, int number) {
    const std::string prefix = HistoryName(number, "");
    std::vector<std::string> files;
    for (const std::string& name : names)
        if (OfTheStoresForm(name) && name.size() == 10 &&
            win::EqualNoCase(name.substr(0, prefix.size()), prefix))
            files.push_back(name);
    return files;
}

// The number the next generation takes: one above every record the store can read (a name of
// its form whose text is a record of that number), and above any number a file of the store
// already has, so that no file is ever written over.
int NextNumber(const SetupState& state) {
    const std::vector<std::string> names =
        win::ListFolderFiles(HistoryFolder(state)).value_or(std::vector<std::string>());
    int number = 1;
    for (int readable : RecordNumbers(state)) {
        const std::optional<std::string> text =
            win::ReadFileBytes(RecordPath(state, readable), recordLimit);
        const std::optional<Generation> generation = text ? ParseGeneration(*text) : std::nullopt;
        if (generation && generation->number == readable)
            number = std::max(number, readable + 1);
    }
    auto taken = [&names](int candidate) { return !FilesOf(names, candidate).empty(); };
    while (number <= maxNumber && taken(number))
        ++number;
    // Above the last number of the form (a record numbered 99999): the first number free.
    for (int free = 1; number > maxNumber && free <= maxNumber; ++free)
        if (!taken(free))
            number = free;
    return number;
}

// Removes a generation: its record first, so that no record ever names a file that is gone.
void RemoveGeneration(const SetupState& state, int number) {
    if (win::RemoveFileAt(RecordPath(state, number))) {
        win::RemoveFileAt(SavedConfigPath(state, number));
        win::RemoveFileAt(SavedScriptPath(state, number));
        for (const std::string& name : FilesOf(
                 win::ListFolderFiles(HistoryFolder(state)).value_or(std::vector<std::string>()),
                 number))
            win::RemoveFileAt(HistoryFolder(state) + "\\" + name);
    }
}

} // namespace

// Every generation but the first state, the last generationsKept Configs and the last
// generationsKept restores goes: restores do not push out the Configs they may be asked to go
// back before. A record that cannot be read counts as a Config.
void RemoveOldGenerations(const SetupState& state) {
    std::vector<int> configs;
    std::vector<int> restores;
    for (int number : RecordNumbers(state)) {
        // Removing number 0 would delete the first backups themselves, since that is where its
        // saved paths lead.
        if (number == 0)
            continue;
        const std::optional<std::string> text =
            win::ReadFileBytes(RecordPath(state, number), recordLimit);
        const std::optional<Generation> generation = text ? ParseGeneration(*text) : std::nullopt;
        (generation && generation->kind == Generation::Kind::Restore ? restores : configs)
            .push_back(number);
    }
    // A sum, because size() minus generationsKept would wrap round for a short list. With 3 kept
    // and five numbers, i takes 0 and 1, and the two oldest go.
    for (const std::vector<int>* numbers : {&configs, &restores})
        for (size_t i = 0; i + generationsKept < numbers->size(); ++i)
            RemoveGeneration(state, (*numbers)[i]);
}

namespace {

// The records as LoadGenerations reads them, none of them judged finished or not yet.
int16_t ReadRecords(const SetupState& state, std::vector<Generation>& generations,
                    std::vector<int>* damaged) {
    generations.clear();
    if (damaged)
        damaged->clear();
    for (int number : RecordNumbers(state)) {
        const std::optional<std::string> text =
            win::ReadFileBytes(RecordPath(state, number), recordLimit);
        std::optional<Generation> generation;
        if (text)
            generation = ParseGeneration(*text);
        if (!generation || generation->number != number) {
            if (!damaged)
                return -1;
            damaged->push_back(number);
            continue;
        }
        generations.push_back(*generation);
    }
    return 0;
}

} // namespace

std::string DamagedRecordList(const SetupState& state) {
    std::vector<Generation> generations;
    std::vector<int> damaged;
    ReadRecords(state, generations, &damaged); // which ones are finished is not asked
    std::string list;
    for (int number : damaged)
        list += (list.empty() ? "" : ", ") + RecordPath(state, number);
    return list;
}

std::optional<std::string> FileNow::Digest() const {
    if (!bytes)
        return std::nullopt;
    return digest.empty() ? win::Sha256Hex(*bytes) : digest;
}

std::string ConfigOnServer(const SetupState& state) {
    return OnServer(ServerFolderName(state, ServerDrive::Folder::Home), state.configPath());
}

std::string ScriptOnServer(const SetupState& state) {
    return OnServer(ServerFolderName(state, ServerDrive::Folder::System), state.stopScriptPath());
}

std::string SavedConfigPath(const SetupState& state, int number) {
    if (number == 0)
        return OnServer(ServerFolderName(state, ServerDrive::Folder::Home),
                        state.config.firstBackupPath);
    return HistoryFolder(state) + "\\" + HistoryName(number, "CFG");
}

std::string SavedScriptPath(const SetupState& state, int number) {
    if (number == 0)
        return OnServer(ServerFolderName(state, ServerDrive::Folder::System),
                        state.stopScript.firstBackupPath);
    return HistoryFolder(state) + "\\" + HistoryName(number, "NCF");
}

std::string WrittenConfigPath(const SetupState& state, int number) {
    return HistoryFolder(state) + "\\" + HistoryName(number, "CFW");
}

std::string WrittenScriptPath(const SetupState& state, int number) {
    return HistoryFolder(state) + "\\" + HistoryName(number, "NCW");
}

std::string SavedModulePath(const SetupState& state, int number, size_t index) {
    char extension[8];
    std::snprintf(extension, sizeof extension, "M%02zu", index);
    return HistoryFolder(state) + "\\" + HistoryName(number, extension);
}

std::string ModuleOnServer(const SetupState& state, const std::string& name) {
    return ServerFolderName(state, ServerDrive::Folder::Home) + "\\" + name;
}

std::string GenerationRecordPath(const SetupState& state, int number) {
    return RecordPath(state, number);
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

std::vector<std::string> NamesOutsideTheStore(const SetupState& state) {
    std::vector<std::string> outside;
    for (const std::string& name :
         win::ListFolderFiles(HistoryFolder(state)).value_or(std::vector<std::string>()))
        if (!OfTheStoresForm(name))
            outside.push_back(name);
    return outside;
}

std::string UnsafeKeptFile(const SetupState& state, const Generation& generation) {
    const std::string config = ConfigOnServer(state);
    const std::string script = ScriptOnServer(state);
    struct File {
        bool kept;
        std::string path;
        std::vector<std::string> targets;
    };
    std::vector<File> files = {
        {generation.config.before.has_value(), SavedConfigPath(state, generation.number), {config}},
        {generation.script.before.has_value(), SavedScriptPath(state, generation.number), {script}},
        // The record's digests vouch for every kept file.
        {true, RecordPath(state, generation.number), {config, script}},
    };
    for (size_t k = 0; k < generation.modules.size(); ++k) {
        const std::string module = ModuleOnServer(state, generation.modules[k].name);
        files[2].targets.push_back(module);
        files.push_back({generation.modules[k].digests.before.has_value(),
                         SavedModulePath(state, generation.number, k + 1),
                         {module}});
    }
    for (const auto& file : files) {
        if (!file.kept)
            continue;
        for (const std::string& target : file.targets)
            if (!win::ChangedOnlyByWritersOf(file.path, target))
                return file.path;
    }
    return {};
}

int16_t LoadGenerations(const SetupState& state, std::vector<Generation>& generations,
                        std::vector<int>* damaged) {
    if (ReadRecords(state, generations, damaged) != 0)
        return -1;
    // A run whose transaction was undone after its record was in place (the recovery of a run
    // cut off) left its record: the state after it, as the next run found it or as it is now,
    // is then its state before, not its state after.
    for (size_t i = 0; i < generations.size(); ++i) {
        Generation& generation = generations[i];
        FileDigests next;
        if (i + 1 < generations.size()) {
            next.before = generations[i + 1].config.before;
            next.after = generations[i + 1].script.before;
        } else {
            next.before = ReadFileNow(ConfigOnServer(state)).Digest();
            next.after = ReadFileNow(ScriptOnServer(state)).Digest();
        }
        const bool asBefore =
            next.before == generation.config.before && next.after == generation.script.before;
        const bool asAfter =
            next.before == generation.config.after && next.after == generation.script.after;
        generation.finished = generation.kind == Generation::Kind::First || !asBefore || asAfter;
    }
    return 0;
}

UndoSearch FindUndoTarget(const std::vector<Generation>& generations,
                          const std::vector<int>& damaged) {
    auto find = [&](int number) -> const Generation* {
        for (const Generation& generation : generations)
            if (generation.number == number)
                return &generation;
        return nullptr;
    };
    UndoSearch search;
    int number = generations.empty() ? 0 : generations.back().number;
    if (!damaged.empty())
        number = std::max(number, damaged.back());
    while (number >= 1) {
        const Generation* generation = find(number);
        if (std::binary_search(damaged.begin(), damaged.end(), number)) {
            search.end = UndoSearch::End::Damaged;
            search.damagedRecord = number;
            return search;
        }
        if (!generation) {
            search.end = UndoSearch::End::Removed;
            return search;
        }
        if (!generation->finished) {
            --number; // an undone run: the state after it is its state before
        } else if (generation->kind == Generation::Kind::Restore) {
            number = std::min(number, generation->returns) - 1;
        } else if (generation->kind == Generation::Kind::Config) {
            search.end = UndoSearch::End::Found;
            search.target = number;
            return search;
        } else {
            break;
        }
    }
    search.end = UndoSearch::End::FirstState;
    return search;
}

int NextGenerationNumber(const SetupState& state) {
    return NextNumber(state);
}

GenerationFiles PlanGeneration(const SetupState& state, Generation::Kind kind, int returns,
                               const FileNow& configNow, const FileNow& scriptNow,
                               const std::optional<std::string>& configAfter,
                               const std::optional<std::string>& scriptAfter,
                               uint16_t configMessage, uint16_t scriptMessage,
                               const std::vector<ModuleNow>& modules) {
    GenerationFiles files;
    const std::vector<int> numbers = RecordNumbers(state);
    Generation generation;
    generation.number = NextNumber(state);
    generation.kind = kind;
    generation.returns = returns;
    generation.time = win::GetUtcTimeText();
    generation.workstation = win::GetComputerName();
    generation.finished = true;
    generation.config = {configNow.Digest(), configAfter};
    generation.script = {scriptNow.Digest(), scriptAfter};
    files.number = generation.number;
    // A copy takes its original's owner and mode: it is no more readable than the file.
    auto keep = [](const std::string& path, const std::string& original, const FileNow& now,
                   uint16_t message) {
        std::optional<PlannedFile> file;
        if (now.bytes)
            file = PlannedFile{
                PlannedRole::Generation, path, std::nullopt, *now.bytes, "", message, original};
        if (file)
            file->afterDigest = now.digest;
        return file;
    };
    files.config = keep(SavedConfigPath(state, generation.number), ConfigOnServer(state), configNow,
                        configMessage);
    files.script = keep(SavedScriptPath(state, generation.number), ScriptOnServer(state), scriptNow,
                        scriptMessage);
    for (size_t i = 0; i < modules.size() && i < generationModuleLimit; ++i) {
        const ModuleNow& module = modules[i];
        const FileNow now{true, module.before, ""};
        generation.modules.push_back({module.name, {now.Digest(), module.after}});
        if (std::optional<PlannedFile> kept =
                keep(SavedModulePath(state, generation.number, i + 1),
                     ModuleOnServer(state, module.name), now, configMessage))
            files.modules.push_back(std::move(*kept));
    }
    if (numbers.empty() || numbers.front() != 0) {
        Generation first;
        first.kind = Generation::Kind::First;
        first.finished = true;
        first.time = generation.time;
        first.workstation = generation.workstation;
        for (auto [now, path, digests] :
             {std::tuple{&configNow, SavedConfigPath(state, 0), &first.config},
              std::tuple{&scriptNow, SavedScriptPath(state, 0), &first.script}}) {
            const FileNow kept = ReadFileNow(path);
            digests->before = kept.bytes ? kept.Digest() : now->Digest();
            digests->after = digests->before;
        }
        files.records.push_back({PlannedRole::Record, RecordPath(state, 0), std::nullopt,
                                 GenerationText(first), "", string_id::recordWriteFailed, ""});
    }
    files.records.push_back({PlannedRole::Record, RecordPath(state, generation.number),
                             std::nullopt, GenerationText(generation), "",
                             string_id::recordWriteFailed, ""});
    return files;
}

// Best effort, after the commit and outside its record: the copies are only ever shown, and
// each is shown only while its digest is the record's after, so one lost or cut by a crash
// only leaves the preview without the hand edit on its own: they need no sync either. Nor are
// they steps of the run that the tests kill or record.
void KeepWrittenCopies(const SetupState& state, int number, const std::string& config,
                       const std::string& script) {
    const win::UnrecordedFileCalls noSteps;
    win::FileBatch batch;
    batch.WithoutSyncs();
    const int entries[] = {
        batch.Replace(WrittenConfigPath(state, number), config, ConfigOnServer(state)),
        batch.Replace(WrittenScriptPath(state, number), script, ScriptOnServer(state))};
    std::vector<int> order;
    for (int entry : entries)
        if (entry >= 0)
            order.push_back(entry);
    if (!order.empty() && batch.Write() < 0)
        batch.PutInPlace(order);
}

std::string HistoryFolder(const SetupState& state) {
    return state.homePath + "\\HISTORY";
}
