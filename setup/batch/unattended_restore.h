// The restore without a window (setup /U SERVER): the server put back as before its last Config,
// every message and the preview printed.
#pragma once

#include <string>

// Restores the named server (case ignored; one of the servers that carry the backup server).
// Returns unattendedAllConfigured when it is restored, unattendedServerStopped when it was
// refused or failed (after the message) or is not such a server.
int RestoreServerUnattended(const std::string& server);
