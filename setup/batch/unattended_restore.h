// The restore without a window (setup /U SERVER [N] [/F] [/P]): the server put back as before
// its last Config or the generation named, every message and the preview printed.
#pragma once

#include "setup/install/restore_run.h"

#include <string>

// Whether files changed since the program last wrote them are replaced (the question 1152
// answered Yes, "/F") or stop the restore.
enum class RestoreChanges { Refuse, Replace };

// Restores the named server (case ignored; one of the servers that carry the backup server) as
// request says. Returns unattendedAllConfigured when it is restored (or previewed),
// unattendedNoneDone when it was refused or failed (after the message, on standard error) or is
// not such a server. json: one JSON object on standard output, as a response file's run gives it
// (server_report.h), outcome "restored" (with preview: would be).
int RestoreServerUnattended(const std::string& server, const RestoreRequest& request = {},
                            RestoreChanges changes = RestoreChanges::Refuse, bool json = false);
