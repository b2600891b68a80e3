// A kill (or a pause) at a chosen write, for the tests that prove a killed program leaves every
// file whole.
//
// When the environment variable SETUP_KILL_AT_WRITE holds a number n, the n-th step of the
// file layer (each write of a file's bytes and each rename that puts a new file in place,
// counted from 1 in the process) kills the process with SIGKILL: a write after half its bytes
// reached the file, a rename before it happens. Unset, nothing is counted.
//
// SETUP_PAUSE_AT_WRITE=n:PATH makes the n-th step wait instead, for the tests of a run held
// half-way while the program still runs: it creates PATH.waiting, then goes on once PATH is
// there. SETUP_PAUSE_AT_WRITE=rename:NAME:PATH waits so before the first rename onto a file
// named NAME (case ignored), remove:NAME:PATH before the first removal of one; removals are no
// steps of the count.
//
// Only in builds with the CMake option TEST_HOOKS (the project's own builds, for its tests): in
// any other the calls do nothing and the variables mean nothing.
#pragma once

#include <cstddef>
#include <string>

namespace win::detail {

// Called before writing size bytes of data to fd; kills the process at the chosen step.
void WriteStep(int fd, const void* data, size_t size);
// Called before a rename that puts a new file in place at target (a host path).
void RenameStep(const std::string& target);
// Called before the removal of a file (a host path).
void RemoveStep(const std::string& hostPath);

} // namespace win::detail
