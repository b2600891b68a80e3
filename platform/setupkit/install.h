// The setup toolkit's install library: information file, symbols and the copy list.
//
// Paths are the program's DOS forms ("A:\KVSETUP.INF", "k:\"), resolved through the drive table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace setupkit {

// Opens the information file at path and makes it the current one. 0 when it cannot be read
// or is malformed (the reason goes to standard error, naming the file and line).
int16_t FOpenInf(const std::string& path, int16_t check, int16_t mode);

// Copies the value of a symbol into value, cut to bufferSize - 1 characters, and returns its
// full length; a value that did not fit returns a length of bufferSize or more. Unknown symbols
// give the empty value and 0. STF_SRCDIR is the source folder with a trailing backslash.
int16_t CbGetSymbolValue(const std::string& name, std::string& value, int16_t bufferSize);

// Sets a symbol; the frame sets STF_SRCDIR from the command line or the start-up folder.
void SetSymbolValue(const std::string& name, const std::string& value);

void ResetCopyList();

// Puts every file of a section of the current information file on the copy list, from the
// source folder to the destination folder. 0 when there is no current file, the section is
// missing, or a name in it is not a plain file name (then nothing of the section is added).
int16_t FAddSectionFilesToCopyList(const std::string& section, const std::string& sourceDirectory,
                                   const std::string& destinationDirectory);

// The files of the list, in order, as a copy would find them: the destination ("k:\AUTOLDR5.NLM"),
// the bytes of the source and of the file there now (nothing when it is missing or cannot be read
// whole), so that a preview can tell a copy that changes nothing. Not a call of the original
// toolkit.
struct CopyListLook {
    std::string destination;
    std::optional<std::string> source;
    std::optional<std::string> present;
};
std::vector<CopyListLook> LookAtCopyList();

// 1 when the copy list holds a file of that name (case ignored, as DOS names are), else 0: so
// that a program can keep its own files out of a copy.
int16_t FCopyListHasFile(const std::string& name);

// Copies the files of the list, in order, drawing a gauge of the bytes copied in the window in
// front (the caller's wait box) and keeping the screen painted meanwhile. 0 on success; above 0 on
// failure: 1 a source file is missing or unreadable, 2 the destination folder is missing, 3 a write
// failed (for example a full disk). Each file is written under a temporary name and renamed into
// place, so no half-written file is ever left; files copied before a failure stay.
int16_t GrcCopyFilesInCopyList(uint16_t frameInstance);

// A file of the copy list read for a caller that writes the files itself (a transaction that
// puts them in place with other files): its destination ("k:\AUTOLDR5.NLM"), the source's bytes,
// and the bytes of the file it replaces (nothing when there is none).
struct CopyListFile {
    std::string destination;
    std::string content;
    std::optional<std::string> replaced;
};

// Reads every file of the list, and what each would replace, without writing anything. Results
// as GrcCopyFilesInCopyList's: 1 a source missing or unreadable, 2 the destination folder
// missing, 3 a file at a destination that cannot be read. Not a call of the original toolkit.
int16_t GrcReadCopyListFiles(std::vector<CopyListFile>& files);

// Results of GrcCopyFilesInCopyList.
inline constexpr int16_t grcOkay = 0;
inline constexpr int16_t grcSourceMissing = 1;
inline constexpr int16_t grcDestinationMissing = 2;
inline constexpr int16_t grcWriteFailed = 3;

// Forgets the information file, the symbols and the copy list (install termination).
void ResetInstallState();

} // namespace setupkit
