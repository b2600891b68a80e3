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
// stopped the server, or null; reason: the text output's words for it. notices: every other
// message the run showed on the way (a warning such as 1090, a cut-off run undone first, 1141),
// each {"number":N,"text":"...","warning":true|false}; the message that tells the outcome itself
// is not among them. Texts are UTF-8. A restore's report adds the generation it goes back
// before, once it has chosen one: "generation":{"number":3,"kind":"Config","time":"...",
// "workstation":"..."}.
#pragma once

#include "setup/model/generation.h"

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

// A message a run showed that did not stop it.
struct NoticeReport {
    uint16_t number = 0;
    std::string text; // as shown, inserts in place
    bool warning = false;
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
    std::vector<NoticeReport> notices;
    std::optional<Generation> restoreBefore;
};

// The report as one line of JSON, without the line break.
std::string ServerReportJson(const ServerReport& report);

// The object of a command that could not be used at all (exit status 2): what was wrong, and
// that no server was looked at: {"outcome":"refused","status":2,"reason":"..."}.
std::string CommandRefusalJson(const std::string& reason);

// A JSON string of program text (Windows-1252).
std::string JsonString(const std::string& ansi);
