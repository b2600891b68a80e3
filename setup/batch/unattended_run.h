// The unattended run of a response file: for each server, its configuration loaded as the
// dialog loads it, the changers entered through Add's checks, and the Config run, with every
// message printed and answered from the file.
#pragma once

#include "setup/batch/server_report.h"
#include "setup/model/exit_status.h"

#include <string>
#include <vector>

struct ConfigPreview;
struct SetupState;

// Exit statuses of an unattended run (exit_status.h).
inline constexpr int unattendedAllConfigured = exit_status::allDone;
inline constexpr int unattendedServerStopped = exit_status::someDone;
inline constexpr int unattendedBadFile = exit_status::unusable;
inline constexpr int unattendedNoneDone = exit_status::noneDone;

// How a run is made and told.
struct RunOptions {
    // Each server's Config listed instead of made: nothing is written.
    bool preview = false;
    // Text: every message and outcome on standard output. Json: those on standard error, and
    // one JSON object per server on standard output (server_report.h).
    enum class Report { Text, Json };
    Report report = Report::Text;
    // The name the user gave the file, for its messages; empty: its path.
    std::string shownName;
    // The one server to configure, in place of the file's Servers key; empty: the file's.
    std::string server;
};

// Runs the file at path (a path as the program names files; "-" standard input). Returns one of
// the statuses above: every server done, some, or none (exit_status::OfServers);
// a file that cannot be used is reported on standard error before anything is read from a
// server. A server whose files are what the file describes already is "unchanged": nothing is
// written on it, and it counts as configured.
int RunResponseFile(const std::string& path, const RunOptions& options);

// The files a run changes (or would), as the report gives them: the texts whole (moved out of
// preview, which keeps the rest), a module by digests.
std::vector<FileReport> ChangedFiles(ConfigPreview& preview, const SetupState& state);
