// The machine-readable report of an unattended run (setup /R FILE --json): one JSON object per
// server, on a line of its own, for a configuration-management engine to read.
//
//     {"server":"ENG","outcome":"configured","preview":false,
//      "message":null,
//      "files":[{"path":"ENG/VOL1:\\KEELVANE\\NLM\\mediasvc.cfg","before":"...","after":"..."},
//               {"path":"ENG/VOL1:\\KEELVANE\\NLM\\AUTOLDR5.NLM","before_digest":null,
//                "after_digest":"sha256:..."}],
//      "backups":["ENG/VOL1:\\KEELVANE\\NLM\\mediasvc.hsi"]}
//
// outcome: "configured" (with preview: would be), "unchanged" (nothing to change, nothing
// written), "refused" (stopped before anything was written: an Add refusal, a check of Config,
// a question not answered, a server that does not carry the backup server) or "stopped" (a
// failure once Config had begun writing). message: the number and text of the message that
// stopped the server, or null; reason: the text output's words for it. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FileReport {
    std::string path; // as the program names it on the network
    // A text file shows whole; a module by the digests of what is there and what comes.
    bool text = true;
    std::optional<std::string> before; // text, or the digest; nothing: no file there
    std::optional<std::string> after;
};

struct ServerReport {
    std::string server;
    std::string outcome;
    bool preview = false;
    uint16_t messageNumber = 0; // 0: no message
    std::string messageText;
    std::string reason;
    std::vector<FileReport> files;
    std::vector<std::string> backups;
};

// The report as one line of JSON, without the line break.
std::string ServerReportJson(const ServerReport& report);
