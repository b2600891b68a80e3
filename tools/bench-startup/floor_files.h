// The bytes and syncs a run's durable replaces need, and no more: the floor the benchmark sets
// beside the program. A host tool: POSIX directly.
#pragma once

#include <string>

// Writes the files a manifest names under root and returns an empty text, or what failed. Each
// manifest line is "DEST<TAB>SOURCE": the bytes of SOURCE (a host path) become root/DEST. A
// blank line ends a group (one server's files). A group is written the way a transaction that
// batches its replaces would: every temporary file written first, then all synced (writeback of
// each started before the first sync waits, so the file system can group them), renamed over
// their names in the manifest's order, and each folder synced once.
std::string WriteFloorFiles(const std::string& root, const std::string& manifest);
