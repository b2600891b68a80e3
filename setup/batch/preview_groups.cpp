// Grouping the servers of a preview by their change.
#include "setup/batch/preview_groups.h"

#include "platform/win/kernel/no_case.h"

#include <map>

namespace {

// The lines with each path on the server ("SRV01/VOL1:\...") made the same for every server.
std::string Key(const ServerPreview& preview) {
    const std::string prefix = preview.server + "/";
    std::string key;
    for (const std::string& line : preview.lines) {
        std::string normal;
        for (size_t i = 0; i < line.size();) {
            // The server name counts only at the start of a line or after a space, and only with
            // its slash: for SRV01, "to SRV01/VOL1:" is normalised but "XSRV01/VOL1:" is not. Case
            // is ignored.
            if ((i == 0 || line[i - 1] == ' ') &&
                win::StartsWithNoCase(std::string_view(line).substr(i), prefix)) {
                normal += "\x01/";
                i += prefix.size();
            } else {
                normal += line[i++];
            }
        }
        // The line break keeps the boundaries in the key, so "ab", "c" and "a", "bc" stay
        // different.
        key += normal + '\n';
    }
    return key;
}

} // namespace

std::vector<std::string> GroupedPreviewLines(const std::vector<ServerPreview>& previews) {
    std::vector<std::vector<size_t>> groups;
    std::map<std::string, size_t> groupOf;
    for (size_t i = 0; i < previews.size(); ++i) {
        // groups.size() is the index the next group will get, and is stored only for a new key.
        // Keys A, B, A give groups {0, 2} and {1}, in order of first appearance.
        const auto [found, added] = groupOf.try_emplace(Key(previews[i]), groups.size());
        if (added)
            groups.emplace_back();
        groups[found->second].push_back(i);
    }
    std::vector<std::string> out;
    for (const std::vector<size_t>& group : groups) {
        const ServerPreview& first = previews[group.front()];
        if (group.size() == 1) {
            for (const std::string& line : first.lines)
                out.push_back(first.server + ": preview: " + line);
            continue;
        }
        std::string names;
        for (size_t i : group)
            names += (names.empty() ? "" : ", ") + previews[i].server;
        out.push_back(std::to_string(group.size()) + " servers: the same change (" + names + ")");
        // The group's lines are the first server's own, so paths in them name that server.
        for (const std::string& line : first.lines)
            out.push_back("preview: " + line);
    }
    return out;
}
