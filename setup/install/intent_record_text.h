// The intent record of a Config run: written and synced on the server, beside the configuration,
// before the run's first change, and removed only once its last change is durable. It names each
// file the run writes with a digest of the bytes there before and after, the temporary beside it
// that holds the new bytes until they are in place, and where the old bytes are kept, so that a
// later start, from any workstation, can finish the run or undo it. Files are listed in the
// order they are put in place: the backups first, the configuration last.
//
//     [Config]
//     Server=SALES
//     Run=Config                      (or Restore; Config when missing)
//     Workstation=ws1                 (the host that ran it; may be missing)
//     Started=2027-01-04 21:42:00 UTC (may be missing)
//     Files=2
//     [File1]
//     Path=SALES/SYS:\KEELVANE\NLM\mediasvc.hsi
//     Kind=backup
//     New=<SHA-256 of the new bytes>
//     Staged=.~00001a2b00c0ffee
//     [File2]
//     Path=SALES/SYS:\KEELVANE\NLM\mediasvc.cfg
//     Kind=installed
//     Old=<SHA-256 of the bytes before, or "none" when there was no file>
//     New=<SHA-256>
//     Staged=.~00001a2b00c0ffef
//     Saved=SALES/SYS:\KEELVANE\NLM\mediasvc.hsi
//
// An installed file the run removes (a restore's) has New=none and Staged= empty.
//
// The text is profile text (CR LF lines), so that a finished run's record can be kept as the
// manifest of what it changed.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct RecordFile {
    enum class Kind {
        Backup,    // a backup the run keeps: put in place first, never undone
        Installed, // a file the server loads: the configuration, a module, the stop script
    };
    Kind kind = Kind::Installed;
    std::string path;      // on the server ("SALES/SYS:\KEELVANE\NLM\mediasvc.cfg")
    std::string oldDigest; // empty when there was no file
    std::string newDigest;
    std::string staged; // the temporary's name in the file's folder
    std::string saved;  // the server path of a file holding the old bytes; empty when none

    // An installed file the run removes: no new bytes, no temporary.
    bool Removal() const { return kind == Kind::Installed && newDigest.empty(); }
};

struct IntentRecord {
    enum class Run { Config, Restore };
    std::string server;
    Run run = Run::Config;
    std::string workstation; // a word of the holder line's form; may be empty
    std::string started;     // UTC, as text; may be empty
    std::vector<RecordFile> files;
};

std::string IntentRecordText(const IntentRecord& record);
// Nothing when the text is not a whole record (a key missing, a count that does not match).
std::optional<IntentRecord> ParseIntentRecord(const std::string& text);

// The folder of a server path ("SALES/SYS:\SYSTEM\kstop.ncf" gives "SALES/SYS:\SYSTEM").
std::string FolderOfServerPath(const std::string& path);
// The server path of a file's staged temporary.
std::string StagedPath(const RecordFile& file);
