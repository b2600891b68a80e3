// The bytes and syncs a run's durable replaces need, as the program's transaction makes them, and
// no more: the floor the benchmarks set beside the program. A host tool: POSIX directly.
#pragma once

#include <string>

// Writes the files a manifest names under root and returns an empty text, or what failed. Each
// manifest line is "DEST<TAB>SOURCE": the bytes of SOURCE (a host path) become root/DEST. A
// blank line ends a group (one server's files). A group is written the way the program's
// transaction writes it:
//  - a folder that a file goes into and that is not there yet (the generations' HISTORY) is
//    made, and the folder that holds it synced;
//  - every temporary file written, writeback of each started before the first sync waits, the
//    intent record's temporary among them (beside the group's mediasvc.* file, else beside its
//    first file: a line of each file's name, its size and a 64-digit digest field);
//  - all synced; the intent record renamed into place and every folder of the group synced, so
//    that the record and the temporaries it names are there after a power cut;
//  - the files renamed over their names in the manifest's order, each folder synced once, and
//    the intent record removed.
std::string WriteFloorFiles(const std::string& root, const std::string& manifest);
