// A generation: the record a run that changed a server leaves there, so that the state before it
// can be had back whole. It names the run (number, kind, time, workstation) and, for each of the
// two files a restore puts back, the SHA-256 digest of the file before the run and after it. The
// files as they were before are kept beside the record; the digests tell whether a kept file is
// still the one saved, and whether the server still holds what the run left.
//
// The record is text in the profile form, lines ending CR LF:
//
//     [Generation]
//     Number=5
//     Kind=Config            ; First (the state the program first found), Config or Restore
//     Returns=0              ; a Restore: the generation whose state-before it put back
//     Time=2026-12-25 16:40:05 UTC
//     Workstation=admin-pc
//     [MEDIASVC.CFG]
//     Before=<64 hex digits>  ; or "none": there was no such file
//     After=<64 hex digits>
//     [KSTOP.NCF]
//     Before=...
//     After=...
//     [Module1]              ; one for each module the run replaced or added, numbered from 1
//     Name=AUTOLDR5.NLM      ; its file name in the home directory
//     Before=...             ; "none": the run added it
//     After=...
//
// A kept module is Gnnnnn.Mkk beside the record, kk its section's number.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FileDigests {
    std::optional<std::string> before; // nothing: the file was not there
    std::optional<std::string> after;
};

// A module a run replaced or added, by its file name.
struct ModuleDigests {
    std::string name;
    FileDigests digests;
};

inline constexpr size_t generationModuleLimit = 99;

struct Generation {
    enum class Kind { First, Config, Restore };
    int number = 0;
    Kind kind = Kind::Config;
    int returns = 0;
    // Not a record's own: false when the server shows that the run was undone (a cut-off
    // transaction put back by the recovery).
    bool finished = true;
    std::string time;
    std::string workstation;
    FileDigests config; // mediasvc.cfg
    FileDigests script; // kstop.ncf
    std::vector<ModuleDigests> modules;
};

std::string GenerationText(const Generation& generation);

// The kind's word in a record and a report: "First", "Config" or "Restore".
const char* GenerationKindName(Generation::Kind kind);

// The record in text, or nothing when it is not one this program wrote: a section, key or value
// it does not know, a key missing or given twice, a digest that is not 64 lower-case hex
// digits, a number out of 0-99999, a module name that is not a plain file name.
std::optional<Generation> ParseGeneration(std::string_view text);
