// The leftovers of cut-off runs on a server.
#include "setup/install/server_leftovers.h"

#include "setup/install/generation_store.h"
#include "setup/model/setup_state.h"
#include "setup/server/server_drive.h"

#include "platform/win/kernel/file_batch.h"
#include "platform/win/kernel/file_claim.h"
#include "platform/win/kernel/folders.h"
#include "platform/win/kernel/no_case.h"

#include <algorithm>

namespace {

// A generation's file (Gnnnnn.CFG, Gnnnnn.NCF) whose record Gnnnnn.GEN is not among names.
bool WithoutItsRecord(const std::string& name, const std::vector<std::string>& names) {
    // The length is tested first, so the character positions read after it exist. G00012.CFG
    // passes: ten characters, a G in front and the dot at position 6.
    if (name.size() != 10 || (name[0] != 'G' && name[0] != 'g') || name[6] != '.')
        return false;
    const std::string kind = name.substr(7);
    if (!win::EqualNoCase(kind, "CFG") && !win::EqualNoCase(kind, "NCF"))
        return false;
    // The seven characters kept include the dot, so G00012.CFG looks for G00012.GEN.
    const std::string record = name.substr(0, 7) + "GEN";
    return std::none_of(names.begin(), names.end(),
                        [&](const std::string& other) { return win::EqualNoCase(other, record); });
}

} // namespace

void RemoveServerLeftovers(const SetupState& state) {
    for (const std::string& folder : {ServerFolderName(state, ServerDrive::Folder::Home),
                                      ServerFolderName(state, ServerDrive::Folder::System)})
        win::RemoveOthersTemporaries(folder);
    const std::string history = HistoryFolder(state);
    win::RemoveOthersTemporaries(history);
    // Listed only after the temporaries are removed, so that they do not count as files that keep
    // the folder. Without a listing nothing more is touched.
    const std::optional<std::vector<std::string>> names = win::ListFolderFiles(history);
    if (!names)
        return;
    // Counts the files still there: two files without a record take it from 2 to 0, while a
    // removal that fails keeps it above 0 and the folder stays.
    size_t left = names->size();
    for (const std::string& name : *names)
        if (WithoutItsRecord(name, *names) && win::RemoveFileAt(history + "\\" + name))
            --left;
    if (left == 0)
        win::RemoveEmptyFolder(history);
}
