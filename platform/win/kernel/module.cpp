// The table of loaded libraries and the search for a library's file.
#include "platform/win/kernel/module.h"

#include "platform/win/kernel/call_log.h"
#include "platform/win/kernel/dialog_template_parser.h"
#include "platform/win/kernel/host_files.h"
#include "platform/win/kernel/no_case.h"
#include "platform/win/kernel/pe_image.h"
#include "platform/win/kernel/resource_images.h"
#include "platform/win/kernel/text.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace win {
namespace {

namespace fs = std::filesystem;

// Loads library files into a table of parsed images and hands out numbers as their handles.
// LoadLibrary finds the file, reads and parses it with no lock held, and enters it under its
// canonical path; loading the same file again only raises its use count, and FreeLibrary drops the
// entry when the count reaches zero. The resource functions look the image up by handle and search
// it. One mutex guards the table, the resource handle and the next handle number.
constexpr HINSTANCE kFirstHandle = 32;

struct LoadedModule {
    std::string path;
    std::shared_ptr<const PeImage> image;
    // LoadLibrary calls not yet matched by a FreeLibrary.
    int uses = 0;
};

struct Registry {
    std::mutex mutex;
    std::map<HINSTANCE, LoadedModule> modules;
    // 0 when none is chosen; no module has that handle, so a lookup with it finds nothing.
    HINSTANCE resourceHandle = 0;
    HINSTANCE nextHandle = kFirstHandle;
};

Registry& Modules() {
    static Registry registry;
    return registry;
}

// The lock covers the lookup alone. The shared pointer keeps the image alive for the caller even
// if another thread frees the module meanwhile.
std::shared_ptr<const PeImage> ImageOf(HINSTANCE module) {
    Registry& registry = Modules();
    std::lock_guard lock(registry.mutex);
    auto found = registry.modules.find(module);
    return found == registry.modules.end() ? nullptr : found->second.image;
}

// The file called name in folder, its case aside. Where several names differ only in case,
// the exact one wins, else the first in byte order, so that the choice does not depend on the
// order in which the folder lists them.
std::optional<fs::path> FindInFolder(const fs::path& folder, const std::string& name) {
    std::error_code error;
    if (fs::is_regular_file(folder / name, error))
        return folder / name;
    std::optional<fs::path> found;
    // A folder that cannot be listed sets error, so the loop does not run and nothing is found.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string entryName = entry->path().filename().string();
        // Kept apart from error, so that one entry whose type cannot be read does not end the
        // search.
        std::error_code typeError;
        // For AB.DLL in a folder with aB.dll and Ab.dll, Ab.dll wins in either listing order, as
        // 'A' sorts before 'a'.
        if (EqualNoCase(entryName, name) && entry->is_regular_file(typeError) &&
            (!found || entryName < found->filename().string()))
            found = entry->path();
    }
    return found;
}

// The order here is the order of the search: the program's folder, the current folder, then PATH
// from left to right. A folder that cannot be determined is left out.
std::vector<fs::path> SearchFolders() {
    std::vector<fs::path> folders;
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        folders.push_back(program.parent_path());
    fs::path current = fs::current_path(error);
    if (!error)
        folders.push_back(current);
    if (const char* path = std::getenv("PATH")) {
        std::string list = path;
        size_t start = 0;
        // For "/a::/b" (size 6) the entries are 0 to 2, an empty one at 3, and 4 to 6; start is
        // then 7 and the loop ends.
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos)
                end = list.size();
            // An empty entry names the current folder, already searched.
            if (end > start)
                folders.emplace_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    return folders;
}

std::optional<fs::path> FindLibrary(const std::string& fileName) {
    if (fileName.empty())
        return std::nullopt;
    // A name with a slash is looked for in its own folder only, never along the search folders.
    // The folder part is taken as given; only the last part is matched without regard to case.
    if (fileName.find('/') != std::string::npos) {
        fs::path path(fileName);
        fs::path folder = path.parent_path();
        std::string leaf = path.filename().string();
        if (leaf.empty())
            return std::nullopt;
        return FindInFolder(folder.empty() ? fs::path(".") : folder, leaf);
    }
    for (const fs::path& folder : SearchFolders()) {
        if (auto found = FindInFolder(folder, fileName))
            return found;
    }
    return std::nullopt;
}

enum class ReadResult { Ok, Unreadable, TooLarge };

// Fills bytes only on Ok and why only on a failure. TooLarge is kept apart because LoadLibrary
// answers it with a different error.
ReadResult ReadFile(const fs::path& path, std::vector<uint8_t>& bytes, std::string& why) {
    HostRead read = ReadOutsideFile(path.string(), kModuleFileLimit);
    if (!read.content)
        why = DescribeReadFailure(read, kModuleFileLimit);
    if (read.failure == HostReadFailure::TooLarge)
        return ReadResult::TooLarge;
    if (!read.content)
        return ReadResult::Unreadable;
    bytes.assign(read.content->begin(), read.content->end());
    return ReadResult::Ok;
}

// A library that cannot be loaded is reported on standard error, as the system's loader
// reported it in a box of its own; the caller sees only the error handle.
void Report(const std::string& fileName, const std::string& what) {
    std::fprintf(stderr, "%s: cannot load the library %s: %s\n", program_invocation_short_name,
                 fileName.c_str(), what.c_str());
    std::fflush(stderr);
}

// Names the places SearchFolders looks in; a change there must be made here too.
std::string SearchedFolders() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return "it is neither beside the program (" + program.parent_path().string() +
           ") nor in the current folder nor in a folder of PATH";
}

} // namespace

HINSTANCE LoadLibrary(const std::string& fileName) {
    RecordPlatformCall("LoadLibrary " + fileName);
    auto path = FindLibrary(fileName);
    if (!path) {
        Report(fileName, fileName.find('/') != std::string::npos ? "there is no such file"
                                                                 : SearchedFolders());
        return ERROR_FILE_NOT_FOUND;
    }
    std::error_code error;
    // With links resolved, two names for one file share one entry and one handle. If that fails,
    // the path as found is the key.
    fs::path canonical = fs::canonical(*path, error);
    std::string key = (error ? *path : canonical).string();

    Registry& registry = Modules();
    {
        // The first look spares reading a file that is already loaded. The block ends the lock
        // before the slow read and parse, and before the same mutex is taken again below.
        std::lock_guard lock(registry.mutex);
        for (auto& [handle, loaded] : registry.modules) {
            if (loaded.path == key) {
                ++loaded.uses;
                return handle;
            }
        }
    }

    std::vector<uint8_t> bytes;
    std::string why;
    switch (ReadFile(*path, bytes, why)) {
    case ReadResult::Ok:
        break;
    case ReadResult::Unreadable:
        Report(path->string(), why);
        return ERROR_FILE_NOT_FOUND;
    case ReadResult::TooLarge:
        Report(path->string(), why);
        return ERROR_BAD_FORMAT;
    }
    auto image = PeImage::Parse(std::move(bytes), &why);
    if (!image) {
        Report(path->string(), why);
        return ERROR_BAD_FORMAT;
    }

    // The second look is needed because the table was unlocked during the read: without it, two
    // threads could enter one file under two handles. The image parsed here is then dropped.
    std::lock_guard lock(registry.mutex);
    for (auto& [handle, loaded] : registry.modules) {
        if (loaded.path == key) { // loaded meanwhile by another thread
            ++loaded.uses;
            return handle;
        }
    }
    // Numbers are tried in a circle from 32 to 0xFFFF, starting after the last one tried, so a
    // freed handle is not given out again at once. The 65504 passes (65535 - 32 + 1) try each
    // number once.
    for (int tries = 0; tries <= 0xFFFF - kFirstHandle; ++tries) {
        HINSTANCE handle = registry.nextHandle;
        registry.nextHandle = handle == 0xFFFF ? kFirstHandle : handle + 1;
        if (!registry.modules.contains(handle)) {
            registry.modules[handle] =
                LoadedModule{key, std::make_shared<const PeImage>(std::move(*image)), 1};
            return handle;
        }
    }
    return 0; // every handle in use: out of memory, as Windows reported it
}

void FreeLibrary(HINSTANCE module) {
    RecordPlatformCall("FreeLibrary");
    Registry& registry = Modules();
    std::lock_guard lock(registry.mutex);
    auto found = registry.modules.find(module);
    // A handle that is not in the table, 0 included, is ignored.
    if (found == registry.modules.end())
        return;
    if (--found->second.uses == 0) {
        registry.modules.erase(found);
        // The number may later go to another library, and a handle left here would then take
        // strings from that one.
        if (registry.resourceHandle == module)
            registry.resourceHandle = 0;
    }
}

std::string GetModuleFileName(HINSTANCE module) {
    Registry& registry = Modules();
    std::lock_guard lock(registry.mutex);
    auto found = registry.modules.find(module);
    // This is the table's key, with links resolved, and may differ from the name given to
    // LoadLibrary.
    return found == registry.modules.end() ? std::string() : found->second.path;
}

void SetResourceHandle(HINSTANCE module) {
    Registry& registry = Modules();
    std::lock_guard lock(registry.mutex);
    // Not checked against the table; a handle that is not loaded shows only when a string is
    // looked up.
    registry.resourceHandle = module;
}

HINSTANCE GetResourceHandle() {
    Registry& registry = Modules();
    std::lock_guard lock(registry.mutex);
    return registry.resourceHandle;
}

int LoadString(HINSTANCE module, uint16_t id, std::string& text) {
    // Cleared first, so that text is empty whenever the result is 0.
    text.clear();
    auto image = ImageOf(module);
    if (!image)
        return 0;
    auto found = FindString(*image, id);
    if (!found)
        return 0;
    text = AnsiFromUtf16(*found);
    // The length counts the bytes of the converted text, not the UTF-16 units of the resource.
    return static_cast<int>(text.size());
}

std::string LoadString(uint16_t id) {
    std::string text;
    // The count can be dropped, since a failure leaves text empty.
    LoadString(GetResourceHandle(), id, text);
    return text;
}

std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE module, uint16_t id) {
    // Held until the parse is done, so the image outlasts a FreeLibrary in between.
    auto image = ImageOf(module);
    if (!image)
        return std::nullopt;
    auto data = image->FindResource(RT_DIALOG, id);
    if (!data)
        return std::nullopt;
    return ParseDialogTemplate(*data);
}

std::optional<IconImage> LoadIconImage(HINSTANCE module, uint16_t groupId) {
    auto image = ImageOf(module);
    return image ? FindIconImage(*image, groupId) : std::nullopt;
}

std::optional<BitmapImage> LoadBitmapImage(HINSTANCE module, uint16_t id) {
    auto image = ImageOf(module);
    return image ? FindBitmapImage(*image, id) : std::nullopt;
}

} // namespace win
