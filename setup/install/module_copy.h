// The module copy's list: the changer driver modules named in section KVNLMS of KVSETUP.INF, from
// the installation source to the mapped home NLM directory, which the run's plan reads and its
// commit puts in place; and the wrappers over the setup toolkit, none of which returns a toolkit
// failure: each ends the program through AbortSetup instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SetupState;

// Opens sourceDirectory + "KVSETUP.INF", reads the symbol STF_SRCDIR as the source and puts the
// section's files on the copy list for the root of the drive mappedDrive ("k:\" for drive 11).
// Every toolkit failure, and a module named like the configuration, the stop script or their
// backups, ends the program.
void QueueModules(const SetupState& state);

// The names of the modules the information file's section lists, read without the toolkit (no
// failure ends the program): empty when the file cannot be read or parsed.
std::vector<std::string> ModuleNames();

// The first text followed by the second.
std::string JoinPath(const std::string& first, const std::string& second);

// Makes path the current information file; AbortSetup when the toolkit refuses it.
void OpenSetupInf(const std::string& path);

// Reads the symbol's value into buffer and returns it. AbortSetup for an empty name; when the
// value has bufferSize characters or more, the toolkit's "Buffer Overflow" box, then AbortSetup.
std::string& ReadSetupSymbol(const std::string& name, std::string& buffer, uint16_t bufferSize);

void ClearCopyList();

// Puts the files of an information file section on the copy list; AbortSetup when refused.
void QueueSectionFiles(const std::string& section, const std::string& sourceDirectory,
                       const std::string& destinationDirectory);
