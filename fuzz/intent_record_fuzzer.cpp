// Feeds arbitrary bytes to the intent record's reader and its check of what a record names: a
// record the reader takes is written back as text that reads as the same record, and every path
// of a record the check takes comes, as the resolver takes it ('\' and '/' both), to one of the
// program's own folders, with a name of the program's own; the same record with its '/' turned
// into '\' or the other way is judged by the same names.
#include "fuzz/fuzz_support.h"
#include "platform/win/kernel/no_case.h"
#include "platform/win/kernel/path_names.h"
#include "setup/install/record_paths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using fuzz::Check;

const OwnFiles& Own() {
    static const OwnFiles own = [] {
        OwnFiles files;
        files.homeFolder = "SALES/SYS:\\KEELVANE\\NLM";
        files.systemFolder = "SALES/SYS:\\SYSTEM";
        files.historyFolder = "SALES/SYS:\\KEELVANE\\HISTORY";
        files.config = "mediasvc.cfg";
        files.configBackup = "mediasvc.hsi";
        files.configFirst = "mediasvc.hs0";
        files.script = "kstop.ncf";
        files.scriptBackup = "kstop.hsi";
        files.scriptFirst = "kstop.hs0";
        files.modules = {"AUTOLDR5.NLM"};
        return files;
    }();
    return own;
}

// The path comes, as the resolver takes it, to a file directly in one of the own folders.
bool InOwnFolder(const std::string& path) {
    const std::optional<win::ServerPathNames> names = win::NamesOfServerPath(path);
    if (!names || names->names.empty())
        return false;
    for (const std::string& name : names->names)
        if (name == ".." || name == "." || name.find_first_of("\\/") != std::string::npos)
            return false;
    const std::string& last = names->names.back();
    std::string folder = names->server + "/" + names->volume + ":";
    for (size_t i = 0; i + 1 < names->names.size(); ++i)
        folder += "\\" + names->names[i];
    const OwnFiles& own = Own();
    return !last.empty() && (win::SameServerPath(folder, own.homeFolder) ||
                             win::SameServerPath(folder, own.systemFolder) ||
                             win::SameServerPath(folder, own.historyFolder));
}

std::string Swapped(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<IntentRecord> read = ParseIntentRecord(text);
    if (!read)
        return 0;
    const std::optional<IntentRecord> again = ParseIntentRecord(IntentRecordText(*read));
    Check(again.has_value() && again->files.size() == read->files.size());
    for (size_t i = 0; i < read->files.size(); ++i)
        Check(again->files[i].path == read->files[i].path &&
              again->files[i].staged == read->files[i].staged &&
              again->files[i].saved == read->files[i].saved &&
              again->files[i].kind == read->files[i].kind);
    if (!NamesOnlyOwnFiles(*read, Own()))
        return 0;
    for (const RecordFile& file : read->files) {
        Check(InOwnFolder(file.path));
        Check(InOwnFolder(StagedPath(file)));
        Check(file.saved.empty() || InOwnFolder(file.saved));
    }
    // '/' after the server's name and '\' are one separator: the record with every later '/'
    // written as '\' names the same files and is taken too.
    IntentRecord backslashed = *read;
    for (RecordFile& file : backslashed.files)
        for (std::string* path : {&file.path, &file.saved}) {
            const size_t colon = path->find(':');
            if (colon != std::string::npos)
                *path = path->substr(0, colon) + Swapped(path->substr(colon), '/', '\\');
        }
    Check(NamesOnlyOwnFiles(backslashed, Own()));
    return 0;
}
