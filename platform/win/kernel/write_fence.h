// A fence on the file layer's changes: while one is set, each write of a file's bytes, each
// rename that puts a file in place and each removal asks it first, and fails (ENOLCK) when it
// says no. A program that holds a server's lock sets it to "the lock is still mine", so that a
// program stopped past its lease, once it runs again, changes nothing more on the server.
#pragma once

namespace win {

// fence() is asked before each change; nullptr sets none. The fence itself must not write
// through the file layer.
void SetWriteFence(bool (*fence)());

namespace detail {
// False when a fence is set and says no; errno is then ENOLCK.
bool WriteFenceOpen();
} // namespace detail

} // namespace win
