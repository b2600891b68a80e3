// The floor of an unattended run: a process that starts no window system and writes the bytes
// the run writes with the syncs their durability needs (see floor_files.h).
//
//   floor_writer ROOT MANIFEST
#include "tools/bench-startup/floor_files.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor_writer ROOT MANIFEST\n");
        return 2;
    }
    const std::string error = WriteFloorFiles(argv[1], argv[2]);
    if (!error.empty()) {
        std::fprintf(stderr, "floor_writer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
