// The intent record's paths checked against the program's own files.
#include "setup/install/record_paths.h"

#include "platform/win/kernel/no_case.h"
#include "platform/win/kernel/path_names.h"

#include <algorithm>
#include <optional>

namespace {

// What a path was found to name. IsOwnFile accepts Config, Script and Module for a file the server
// loads and the backup and generation kinds for a backup; Temporary is accepted for neither, only
// as a staged or saved path.
enum class Own {
    Config,
    ConfigBackup,
    Script,
    ScriptBackup,
    Module,
    KeptConfig, // a generation's copy
    KeptScript,
    WrittenCopy, // a Config's copy of a file as it wrote it
    KeptModule,
    GenerationRecord,
    Temporary,
};

// The folder is copied unchanged from OwnFiles, so two places in one folder compare equal with a
// plain ==, however the record spelled their paths.
struct Place {
    Own what;
    std::string folder; // the folder's server path, as OwnFiles names it
};

// ".~" and 16 hex digits, as the file layer names its temporaries.
bool IsTemporaryName(const std::string& name) {
    // 18 is the two characters of ".~" and the 16 digits; the search starts at 2 to pass over the
    // prefix.
    return name.size() == 18 && name.compare(0, 2, ".~") == 0 &&
           name.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
}

// "Gnnnnn.GEN", ".CFG", ".NCF", ".CFW", ".NCW" or ".Mkk": five digits.
std::optional<Own> GenerationFile(const std::string& name) {
    // In "G00012.CFG" the digits stand at 1 to 5, the dot at 6 and the extension at 7 to 9. The
    // length is tested first, so the indexes used here and extension[0] below exist.
    if (name.size() != 10 || win::LowerAscii(name[0]) != 'g' || name[6] != '.' ||
        name.substr(1, 5).find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::string extension = name.substr(7);
    if (win::EqualNoCase(extension, "GEN"))
        return Own::GenerationRecord;
    if (win::EqualNoCase(extension, "CFG"))
        return Own::KeptConfig;
    if (win::EqualNoCase(extension, "NCF"))
        return Own::KeptScript;
    // Both written copies share one kind, as MayKeep accepts neither as a place for old bytes.
    if (win::EqualNoCase(extension, "CFW") || win::EqualNoCase(extension, "NCW"))
        return Own::WrittenCopy;
    // "M07" passes; "MK7" does not, since the characters after the first must be digits.
    if (win::LowerAscii(extension[0]) == 'm' &&
        extension.find_first_not_of("0123456789", 1) == std::string::npos)
        return Own::KeptModule;
    return std::nullopt;
}

bool InFolder(const win::ServerPathNames& path, const std::string& folder) {
    const std::optional<win::ServerPathNames> names = win::NamesOfServerPath(folder);
    if (!names || !win::EqualNoCase(names->server, path.server) ||
        !win::EqualNoCase(names->volume, path.volume) ||
        names->names.size() + 1 != path.names.size())
        return false;
    // The size test above makes path.names one longer than the folder's, so this comparison cannot
    // run past its end and leaves out the file's own name.
    return std::equal(
        names->names.begin(), names->names.end(), path.names.begin(),
        [](const std::string& a, const std::string& b) { return win::EqualNoCase(a, b); });
}

// Which of the program's files path names; nothing when none.
std::optional<Place> PlaceOf(const std::string& path, const OwnFiles& own) {
    const std::optional<win::ServerPathNames> names = win::NamesOfServerPath(path);
    // The file's own name last: a path ending in "." or ".." names another.
    const size_t separator = path.find_last_of("\\/");
    const std::string last = separator == std::string::npos ? "" : path.substr(separator + 1);
    // A path without a separator, or ending in one, leaves last empty and is refused here.
    if (!names || names->names.empty() || last.empty() || last == "." || last == "..")
        return std::nullopt;
    const std::string& name = names->names.back();
    // The parameter hides the OwnFiles of the same name. An empty name matches nothing, so a name
    // that was never set admits no file.
    auto is = [&name](const std::string& own) {
        return !own.empty() && win::EqualNoCase(name, own);
    };
    // A name not known in its folder falls through to the end and gives nothing: lying in one of
    // the three folders is not enough.
    if (InFolder(*names, own.homeFolder)) {
        if (IsTemporaryName(name))
            return Place{Own::Temporary, own.homeFolder};
        if (is(own.config))
            return Place{Own::Config, own.homeFolder};
        if (is(own.configBackup) || is(own.configFirst))
            return Place{Own::ConfigBackup, own.homeFolder};
        if (std::any_of(own.modules.begin(), own.modules.end(), is))
            return Place{Own::Module, own.homeFolder};
    }
    if (InFolder(*names, own.systemFolder)) {
        if (IsTemporaryName(name))
            return Place{Own::Temporary, own.systemFolder};
        if (is(own.script))
            return Place{Own::Script, own.systemFolder};
        if (is(own.scriptBackup) || is(own.scriptFirst))
            return Place{Own::ScriptBackup, own.systemFolder};
    }
    if (InFolder(*names, own.historyFolder)) {
        if (IsTemporaryName(name))
            return Place{Own::Temporary, own.historyFolder};
        if (const std::optional<Own> kept = GenerationFile(name))
            return Place{*kept, own.historyFolder};
    }
    return std::nullopt;
}

// Where a file the server loads may have its old bytes kept.
bool MayKeep(Own installed, const Place& saved, const Place& file) {
    // A temporary may hold the old bytes of a loaded file of whichever kind, but only beside it:
    // for the stop script in systemFolder, one in homeFolder is refused.
    if (saved.what == Own::Temporary)
        return saved.folder == file.folder;
    // The kept copy must be of the file's own kind, so a script's copy cannot be put back as the
    // configuration.
    switch (installed) {
    case Own::Config:
        return saved.what == Own::ConfigBackup || saved.what == Own::KeptConfig;
    case Own::Script:
        return saved.what == Own::ScriptBackup || saved.what == Own::KeptScript;
    case Own::Module:
        return saved.what == Own::KeptModule;
    default:
        return false;
    }
}

bool IsOwnFile(const RecordFile& file, const OwnFiles& own) {
    const std::optional<Place> place = PlaceOf(file.path, own);
    if (!place)
        return false;
    const std::optional<Place> staged = PlaceOf(StagedPath(file), own);
    // A removal stages no new bytes and skips this. Otherwise file.staged must itself be a bare
    // temporary name, which leaves no room for a folder in it, and its resolved path must lie in
    // the same folder as the file.
    if (!file.Removal() && (!IsTemporaryName(file.staged) || !staged ||
                            staged->what != Own::Temporary || staged->folder != place->folder))
        return false;
    if (file.kind == RecordFile::Kind::Backup)
        return place->what == Own::ConfigBackup || place->what == Own::ScriptBackup ||
               place->what == Own::KeptConfig || place->what == Own::KeptScript ||
               place->what == Own::KeptModule || place->what == Own::WrittenCopy ||
               place->what == Own::GenerationRecord;
    if (place->what != Own::Config && place->what != Own::Script && place->what != Own::Module)
        return false;
    // No saved path is accepted, as for a file that was not there before the run and so has no old
    // bytes.
    if (file.saved.empty())
        return true;
    const std::optional<Place> saved = PlaceOf(file.saved, own);
    return saved && MayKeep(place->what, *saved, *place);
}

} // namespace

// One entry refused refuses the record; a record with no files passes.
bool NamesOnlyOwnFiles(const IntentRecord& record, const OwnFiles& own) {
    return std::all_of(record.files.begin(), record.files.end(),
                       [&own](const RecordFile& file) { return IsOwnFile(file, own); });
}
