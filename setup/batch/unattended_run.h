// The unattended run of a response file: for each server, its configuration loaded as the
// dialog loads it, the changers entered through Add's checks, and the Config run, with every
// message printed and answered from the file.
#pragma once

#include <string>

// Exit statuses of an unattended run.
inline constexpr int unattendedAllConfigured = 0;
inline constexpr int unattendedServerStopped = 1;
inline constexpr int unattendedBadFile = 2;

// Runs the file at path (a path as the program names files). With preview, each server's Config
// is listed instead of made, and nothing is written. Returns one of the statuses above; a file
// that cannot be used is reported on standard error before anything is read from a server,
// under shownName (the name the user gave) when there is one.
int RunResponseFile(const std::string& path, bool preview, const std::string& shownName = "");
