// The install library: information file, symbols and copy list, on real files.
#include "platform/setupkit/install.h"

#include "platform/setupkit/inf_file.h"
#include "platform/setupkit/window_side.h"
#include "platform/win/kernel/drives.h"
#include "platform/win/kernel/host_files.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace setupkit {
namespace {

// Both directories are stored after WithBackslash, so a full path is made by plain joining: "k:\"
// plus "A.NLM" gives "k:\A.NLM". Code that adds an entry must keep to this, because the readers of
// the list put no separator in.
struct CopyEntry {
    std::string sourceDirectory;
    std::string destinationDirectory;
    std::string name;
};

// One state for the whole process, shared by the calls below. FOpenInf must succeed before a
// section can be added, and the copy and read calls use only the list, not the information file.
struct InstallState {
    std::optional<InfFile> inf;
    std::map<std::string, std::string> symbols;
    std::vector<CopyEntry> copyList;
};

InstallState& State() {
    static InstallState state;
    return state;
}

// Makes a directory ready to have a name joined to it: "A:\SRC" becomes "A:\SRC\". A bare drive
// stays as it is, since "k:" means the current folder of the drive and "k:\" its root; an empty
// directory also stays empty.
std::string WithBackslash(const std::string& directory) {
    if (directory.empty() || directory.back() == '\\' || directory.back() == ':')
        return directory;
    return directory + '\\';
}

// The folder part of a host path: "/mnt/k/A.NLM" gives "/mnt/k", "/A.NLM" gives "/", and a name
// without a slash gives ".", so the result can be passed to stat in each case.
std::string ParentOf(const std::string& hostPath) {
    size_t slash = hostPath.find_last_of('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : hostPath.substr(0, slash);
}

// Folds only A to Z, independent of the locale; other bytes must match exactly. Names of different
// length fail before any character is compared.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// stat follows links, so a link to a directory counts as a directory; a path that cannot be
// examined counts as none.
bool IsDirectory(const std::string& hostPath) {
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Bytes of the whole copy, for the gauge: the sizes of the sources found.
struct CopyProgress {
    win::HWND gaugeWindow = nullptr;
    uint64_t done = 0;
    uint64_t total = 0;
    void Advance(uint64_t bytes) {
        done += bytes;
        if (const WindowSide& side = TheWindowSide(); side.setGauge)
            side.setGauge(gaugeWindow, done, total);
    }
};

// A source that is missing or not a regular file counts as 0 and raises no error here; ReadOne
// reports it when the entry's turn comes.
uint64_t SourceSize(const CopyEntry& entry) {
    std::optional<std::string> source = win::ResolvePath(entry.sourceDirectory + entry.name);
    struct stat info {};
    return source && ::stat(source->c_str(), &info) == 0 && S_ISREG(info.st_mode)
               ? uint64_t(info.st_size)
               : 0;
}

// The bytes of the entry's source and the host path of its destination; grcOkay, or the failure.
int16_t ReadOne(const CopyEntry& entry, std::string& content, std::string& destinationPath) {
    std::optional<std::string> source = win::ResolvePath(entry.sourceDirectory + entry.name);
    if (!source)
        return grcSourceMissing;
    win::HostRead read = win::ReadOutsideFile(*source, win::kModuleFileLimit);
    if (!read.content) {
        // A missing and an unreadable source give the caller the same result; only this message
        // tells them apart.
        std::fprintf(stderr, "setup toolkit: cannot read the source file %s: %s\n", source->c_str(),
                     win::DescribeReadFailure(read, win::kModuleFileLimit).c_str());
        return grcSourceMissing;
    }
    // The entry itself: a link at the module's name is replaced, never written through.
    std::optional<std::string> destination =
        win::ResolveEntryPath(entry.destinationDirectory + entry.name);
    // Only the folder has to exist, since the file itself may be new. The folder is never created
    // here.
    if (!destination || !IsDirectory(ParentOf(*destination)))
        return grcDestinationMissing;
    // Both outputs are set only after the last check, so a failure leaves the caller's strings as
    // they were.
    content = std::move(*read.content);
    destinationPath = *destination;
    return grcOkay;
}

int16_t CopyOne(const CopyEntry& entry, CopyProgress& progress) {
    std::string content;
    std::string destination;
    // The whole source is in memory and the destination folder is known to exist before anything
    // is written, so these failures leave the present file alone.
    if (int16_t result = ReadOne(entry, content, destination); result != grcOkay)
        return result;
    // Written under a temporary name and renamed into place: never half a module.
    if (!win::ReplaceHostFile(destination, content,
                              [&](size_t written) { progress.Advance(written); }))
        return grcWriteFailed;
    return grcOkay;
}

} // namespace

int16_t FOpenInf(const std::string& path, int16_t, int16_t) {
    InstallState& state = State();
    std::optional<std::string> host = win::ResolvePath(path);
    if (!host) {
        std::fprintf(stderr, "setup toolkit: the information file %s cannot be reached\n",
                     path.c_str());
        return 0;
    }
    win::HostRead text = win::ReadOutsideFile(*host, win::kTextFileLimit);
    if (!text.content) {
        std::fprintf(stderr, "setup toolkit: cannot read the information file %s: %s\n",
                     path.c_str(), win::DescribeReadFailure(text, win::kTextFileLimit).c_str());
        return 0;
    }
    std::string error;
    std::optional<InfFile> inf = InfFile::Parse(*text.content, error);
    if (!inf) {
        std::fprintf(stderr, "setup toolkit: %s: %s\n", path.c_str(), error.c_str());
        return 0;
    }
    // The state changes only after a complete parse: when a later file cannot be read or is
    // malformed, the one opened before stays current.
    state.inf = std::move(inf);
    return 1;
}

int16_t CbGetSymbolValue(const std::string& name, std::string& value, int16_t bufferSize) {
    const auto& symbols = State().symbols;
    auto found = symbols.find(name);
    std::string full = found == symbols.end() ? std::string() : found->second;
    // One place is kept for the terminator a caller's buffer would need. With bufferSize 5, a
    // value of 9 characters is cut to 4 and 9 is returned; a size of 0 or below gives no
    // characters at all.
    size_t room = bufferSize > 0 ? static_cast<size_t>(bufferSize) - 1 : 0;
    value = full.substr(0, room);
    // The length is capped at 32767, as a larger one would not fit the signed 16-bit result.
    return static_cast<int16_t>(std::min<size_t>(full.size(), 0x7FFF));
}

void SetSymbolValue(const std::string& name, const std::string& value) {
    // Replaces an earlier value of the same name. Names are compared exactly, so case matters
    // here, unlike in FCopyListHasFile.
    State().symbols[name] = value;
}

void ResetCopyList() {
    State().copyList.clear();
}

int16_t FAddSectionFilesToCopyList(const std::string& section, const std::string& sourceDirectory,
                                   const std::string& destinationDirectory) {
    InstallState& state = State();
    if (!state.inf)
        return 0;
    const std::vector<InfFileLine>* lines = state.inf->Section(section);
    if (lines == nullptr)
        return 0;
    // All names are checked before the first is added, so that a bad name at the end cannot leave
    // half a section on the list.
    for (const InfFileLine& line : *lines) {
        if (!IsPlainFileName(line.name)) {
            std::fprintf(stderr,
                         "setup toolkit: section %s, line %d: %s is not a plain file name\n",
                         section.c_str(), line.lineNumber, line.name.c_str());
            return 0;
        }
    }
    // Entries go behind those already there, without a search for duplicates: a section added
    // twice is copied twice. ResetCopyList starts a new list.
    for (const InfFileLine& line : *lines)
        state.copyList.push_back(
            {WithBackslash(sourceDirectory), WithBackslash(destinationDirectory), line.name});
    return 1;
}

std::vector<CopyListLook> LookAtCopyList() {
    std::vector<CopyListLook> looks;
    // A path that does not resolve and a file that cannot be read both give no value, so one bad
    // entry does not end the look at the rest.
    auto read = [](const std::optional<std::string>& host) -> std::optional<std::string> {
        if (!host)
            return std::nullopt;
        return win::ReadOutsideFile(*host, win::kModuleFileLimit).content;
    };
    for (const CopyEntry& entry : State().copyList)
        looks.push_back({entry.destinationDirectory + entry.name,
                         read(win::ResolvePath(entry.sourceDirectory + entry.name)),
                         read(win::ResolvePath(entry.destinationDirectory + entry.name))});
    return looks;
}

int16_t FCopyListHasFile(const std::string& name) {
    for (const CopyEntry& entry : State().copyList) {
        if (EqualsNoCase(entry.name, name))
            return 1;
    }
    return 0;
}

int16_t GrcCopyFilesInCopyList(uint16_t) {
    // The gauge goes into the window in front when the copy starts: the program's wait box.
    CopyProgress progress;
    const WindowSide& side = TheWindowSide();
    progress.gaugeWindow = side.activeWindow ? side.activeWindow() : nullptr;
    for (const CopyEntry& entry : State().copyList)
        progress.total += SourceSize(entry);
    if (progress.gaugeWindow && progress.total > 0 && side.setGauge)
        side.setGauge(progress.gaugeWindow, 0, progress.total);
    for (const CopyEntry& entry : State().copyList) {
        int16_t result = CopyOne(entry, progress);
        if (result != grcOkay) {
            std::fprintf(stderr, "setup toolkit: copying %s%s to %s failed\n",
                         entry.sourceDirectory.c_str(), entry.name.c_str(),
                         entry.destinationDirectory.c_str());
            return result;
        }
    }
    return grcOkay;
}

int16_t GrcReadCopyListFiles(std::vector<CopyListFile>& files) {
    // Old results are dropped first. After a failure the vector holds the entries completed before
    // it, so the caller must check the result before using them.
    files.clear();
    for (const CopyEntry& entry : State().copyList) {
        CopyListFile file;
        file.destination = entry.destinationDirectory + entry.name;
        std::string hostPath;
        // Uses the same checks as the copy, in the same order, so a source or folder problem gives
        // the same result from both calls.
        if (int16_t result = ReadOne(entry, file.content, hostPath); result != grcOkay) {
            std::fprintf(stderr, "setup toolkit: reading %s%s for %s failed\n",
                         entry.sourceDirectory.c_str(), entry.name.c_str(),
                         entry.destinationDirectory.c_str());
            return result;
        }
        // Reads the file at the path ReadOne found, the same one CopyOne would replace. If nothing
        // is there, replaced stays without a value, which differs from an existing file of zero
        // bytes.
        win::HostRead old = win::ReadOutsideFile(hostPath, win::kModuleFileLimit);
        if (old.content)
            file.replaced = std::move(old.content);
        else if (old.failure != win::HostReadFailure::Missing)
            return grcWriteFailed; // something there that cannot be read back is not replaced
        files.push_back(std::move(file));
    }
    return grcOkay;
}

// The symbols go too, so they must be set again before another installation reads them.
void ResetInstallState() {
    InstallState& state = State();
    state.inf.reset();
    state.symbols.clear();
    state.copyList.clear();
}

} // namespace setupkit
