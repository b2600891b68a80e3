// The hand edit on its own: the text the last generation left, read back from the store.
#include "setup/install/hand_edit.h"

#include "platform/win/kernel/file_writers.h"

#include <optional>
#include <string>

namespace {

// Where the store keeps the text the last generation left: a Config's copy as it wrote it, a
// restore's the kept file it put back, the first state's its first-state backup.
std::string LeftPath(const SetupState& state, const Generation& last, bool config) {
    switch (last.kind) {
    case Generation::Kind::Config:
        return config ? WrittenConfigPath(state, last.number)
                      : WrittenScriptPath(state, last.number);
    case Generation::Kind::Restore:
        return config ? SavedConfigPath(state, last.returns) : SavedScriptPath(state, last.returns);
    case Generation::Kind::First:
        break;
    }
    return config ? SavedConfigPath(state, 0) : SavedScriptPath(state, 0);
}

// The text last left at target, when the store holds it as recorded (after).
std::optional<std::string> LastLeft(const SetupState& state, const Generation& last,
                                    const std::string& path, const std::string& target,
                                    const std::optional<std::string>& after) {
    if (!win::ChangedOnlyByWritersOf(GenerationRecordPath(state, last.number), target))
        return std::nullopt;
    if (!after)
        return std::string(); // the program left no such file
    const FileNow kept = ReadFileNow(path);
    if (!kept.bytes || kept.Digest() != after || !win::ChangedOnlyByWritersOf(path, target))
        return std::nullopt;
    return kept.bytes;
}

} // namespace

std::vector<PreviewFile> HandEdits(const SetupState& state, const Generation& last,
                                   const FileNow& configNow, const FileNow& scriptNow) {
    std::vector<PreviewFile> edits;
    const struct {
        bool config;
        std::string target;
        const FileNow& now;
        const FileDigests& digests;
    } files[] = {{true, ConfigOnServer(state), configNow, last.config},
                 {false, ScriptOnServer(state), scriptNow, last.script}};
    for (const auto& file : files) {
        if (file.now.Digest() == file.digests.after)
            continue;
        if (std::optional<std::string> left = LastLeft(
                state, last, LeftPath(state, last, file.config), file.target, file.digests.after))
            edits.push_back({file.target, true, std::move(*left), file.now.bytes.value_or("")});
    }
    return edits;
}
