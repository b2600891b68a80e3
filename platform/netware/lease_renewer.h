// Keeps this process's holds on server semaphores alive: while it holds any, a thread of the
// client renews their holder lines at a third of the lease, so that workstations which judge
// this one by its lease see it still holding. The program itself never sees the thread.
#pragma once

#include <string>

namespace netware {

// Adds one hold of the semaphore name in the server folder to the renewed ones; a second hold of
// the same semaphore counts twice.
void RenewWhileHeld(const std::string& serverFolder, const std::string& name);
// Takes one hold away again.
void StopRenewing(const std::string& serverFolder, const std::string& name);
// Renews every hold now, as the thread does: the number of holds whose line was gone (lost).
int RenewHoldsNow();
// Whether this process still holds the semaphore: its lease has not run out by this process's
// own clock since its last renewal (a process stopped or suspended for longer has lost it, for
// good), and its holder line is on the server.
bool HoldStillValid(const std::string& serverFolder, const std::string& name);
// Its first half, asked of this process alone: the lease has not run out since the last renewal.
// No other workstation takes a hold whose lease runs, so a write made within it is fenced.
bool HoldWithinLease(const std::string& serverFolder, const std::string& name);

} // namespace netware
