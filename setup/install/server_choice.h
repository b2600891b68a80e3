// Choosing the server to work on: its home directory, a word when its backup server runs, and
// its configuration read into a fresh table. The dialog does it when the Servers list changes;
// the unattended run for each server of its response file.
#pragma once

#include <cstdint>
#include <string>

class Prompter;
struct SetupState;
enum class RecoveryRule;

// Makes name the state's server, reads its home directory (empty when there is none), shows
// message 1024 when its backup server is running, puts right a Config that was cut off there by
// rule (config_recovery.h), empties the table and reads the server's configuration into it,
// with groups and changers numbered. The steps below, in this order; the recovery's result.
int16_t ChooseServer(SetupState& state, Prompter& prompter, const std::string& name,
                     RecoveryRule rule);
int16_t ChooseServer(SetupState& state, Prompter& prompter, const std::string& name);

// The first step: the server named, its home directory read, message 1024.
void SelectServer(SetupState& state, Prompter& prompter, const std::string& name);
// The last: the table emptied and filled from the server's configuration, numbered.
void LoadServerTable(SetupState& state, Prompter& prompter);
