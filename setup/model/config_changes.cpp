// The preview's lines: each file's diff or what is known of it, then the modules.
#include "setup/model/config_changes.h"

#include "setup/model/generation_description.h"
#include "setup/model/message_inserts.h"
#include "setup/model/string_ids.h"
#include "setup/model/unified_diff.h"

#include "platform/win/kernel/module.h"

namespace {

void Append(std::vector<std::string>& lines, std::vector<std::string> more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

} // namespace

std::string RestoreHeading(const ConfigPreview& preview) {
    // The question mark fills the insert when the preview names no generation, so the optional is
    // not read while empty.
    return InsertIntoText(
        win::LoadString(string_id::previewRestoreHeading),
        {preview.restoreBefore ? GenerationDescription(*preview.restoreBefore) : "?"});
}

bool ChangesNothing(const ConfigPreview& preview) {
    // Both files must be known: an empty list of writes alone does not show that the server
    // already holds the right texts when one of them could not be read.
    return preview.config.known && preview.script.known && preview.writes.empty();
}

std::vector<std::string> PreviewLines(const ConfigPreview& preview) {
    using namespace string_id;
    // Both texts are endings put after a file's name in the diff headings, to tell its two sides
    // apart.
    const std::string now = win::LoadString(previewNow);
    const std::string then =
        win::LoadString(preview.restore ? previewAfterRestore : previewAfterConfig);
    std::vector<std::string> lines;
    if (!preview.handEdits.empty()) {
        lines.push_back(win::LoadString(previewHandEdits));
        const std::string written = win::LoadString(previewLastWritten);
        // Here the older side is what the program last wrote and the newer side is the file as it
        // is now. In the two diffs further down, the file as it is now is the older side.
        for (const PreviewFile& file : preview.handEdits)
            Append(lines,
                   UnifiedDiff(file.before, file.after, file.name + written, file.name + now));
        lines.push_back("");
    }
    if (ChangesNothing(preview)) {
        lines.push_back(win::LoadString(previewNothingChanges));
        lines.push_back("");
    }
    if (!preview.config.known) {
        lines.push_back(win::LoadString(previewConfigUnknown));
    } else {
        std::vector<std::string> diff =
            UnifiedDiff(preview.config.before, preview.config.after, preview.config.name + now,
                        preview.config.name + then);
        // Tested before the diff is moved into Append. An empty diff means equal texts, which get
        // a line of their own so the section is not blank.
        if (diff.empty())
            lines.push_back(win::LoadString(previewConfigSame));
        Append(lines, std::move(diff));
    }
    lines.push_back("");
    if (!preview.script.known) {
        lines.push_back(win::LoadString(previewScriptUnknown));
    } else {
        // The first flag that is set decides, so at most one of these three lines appears, above
        // the diff.
        if (preview.scriptGainsUnload)
            lines.push_back(win::LoadString(previewScriptGains));
        else if (preview.scriptHasUnload)
            lines.push_back(win::LoadString(previewScriptHas));
        else if (preview.scriptLacksTapeServer)
            lines.push_back(win::LoadString(previewScriptLacksTapeServer));
        std::vector<std::string> diff =
            UnifiedDiff(preview.script.before, preview.script.after, preview.script.name + now,
                        preview.script.name + then);
        // The line for an unchanged script is left out when the lines above already told that it
        // has the unload line or lacks the tape server line. With the unload line present and no
        // diff, the section is that one line.
        if (diff.empty() && !preview.scriptHasUnload && !preview.scriptLacksTapeServer)
            lines.push_back(win::LoadString(previewScriptSame));
        Append(lines, std::move(diff));
    }
    lines.push_back("");
    if (preview.modules.empty()) {
        lines.push_back(win::LoadString(previewNoModules));
    } else {
        lines.push_back(win::LoadString(previewModules));
        // same is tested before replaces, so a module whose bytes are already on the server is
        // shown as the same even when replaces is set too.
        for (const ModuleChange& module : preview.modules)
            lines.push_back("  " + module.name +
                            win::LoadString(module.same       ? previewSameModule
                                            : module.replaces ? previewReplaces
                                                              : previewNewFile));
    }
    // With nothing to write, the text ends after the modules, without a heading over an empty
    // list.
    if (preview.writes.empty())
        return lines;
    lines.push_back("");
    lines.push_back(win::LoadString(previewFilesWritten));
    // Keeps the order of writes, which is the order in which the run puts the files in place.
    for (const FileWrite& file : preview.writes)
        lines.push_back("  " + file.name +
                        win::LoadString(file.replaces ? previewReplaces : previewNewFile));
    return lines;
}
