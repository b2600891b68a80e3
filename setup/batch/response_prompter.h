// The prompter of an unattended run: every message is printed on standard output (a stop
// message on standard error), one line
// with its text from the resource library and the answer taken, and the questions are answered
// from the response file. A question the file does not answer is taken as No and marked, so that
// the run stops that server before anything is written.
#pragma once

#include "setup/batch/preview_groups.h"
#include "setup/batch/server_report.h"
#include "setup/job/response_file.h"
#include "setup/model/prompter.h"

#include <string>
#include <vector>

class ResponsePrompter : public Prompter {
public:
    explicit ResponsePrompter(const ResponseFile& file) : file(file) {}

    // Stop and Inform print the text with "-> ok"; Ask prints the file's answer.
    void Stop(uint16_t textId) override;
    void StopWith(uint16_t textId, const std::vector<std::string>& inserts) override;
    void Inform(uint16_t textId) override;
    void Warn(uint16_t textId) override;
    bool Ask(uint16_t textId) override;
    void InformWith(uint16_t textId, const std::vector<std::string>& inserts) override;
    void WarnWith(uint16_t textId, const std::vector<std::string>& inserts) override;
    bool AskWith(uint16_t textId, const std::vector<std::string>& inserts) override;
    // The ids the file gives for the group; a held id is not offered by the dialog, so it is
    // not taken here either.
    std::array<int16_t, scsiIdCount>
    AskDriveIds(const std::string& groupName,
                const std::array<bool, scsiIdCount>& heldIds) override;
    // Prints the preview's lines, each after "preview: ", or keeps them in previews when that is
    // set, and goes on: an unattended run's questions are the file's answers to the messages.
    bool ShowPreview(const ConfigPreview& preview) override;
    // The wait box has nothing to show here; the lines so far go out before the long work.
    void ShowWaitBox() override;
    void HideWaitBox() override {}

    // Prints "SERVER: text", or the text alone before a server is chosen; PrintProblem the same
    // on standard error, for refusals and failures.
    void Print(const std::string& text) const;
    void PrintProblem(const std::string& text) const;

    // The server the lines are about; set for each server of the run.
    std::string server;
    // The first question the file left unanswered on this server ("question 1052", "the drives
    // of group TAPES"); empty: none.
    std::string unanswered;
    // The last stop message shown on this server (0: none), and its text as shown (inserts
    // in place).
    uint16_t lastStop = 0;
    std::string lastStopText;
    // The messages shown on this server that did not stop it, for the report: every Inform
    // and Warn but those that tell the outcome (1038, 1116, 1069). Cleared with the server.
    std::vector<NoticeReport> notices;
    // Where the previews go instead of being printed, to be told together (nullptr: printed).
    std::vector<ServerPreview>* previews = nullptr;

private:
    void Note(uint16_t textId, bool warning, const std::vector<std::string>& inserts);

    const ResponseFile& file;
    // The last notice printed ("SERVER: 1024 ... -> ok"), until the next stop message.
    std::string lastNotice;
};

// Prints one line of program text on standard output, converted for the host; on standard
// error once PrintTextOnStandardError was called (standard output then carries a report), or
// once a write to standard output failed (a closed pipe: the run goes on). Lines
// are held in the stream's buffer and go out together where the dialog would wait: at each
// message and question (so whatever the work after it says on standard error comes after them),
// at the wait box, and when the program ends. Standard error of the C++ streams flushes them
// first too.
void PrintLine(const std::string& text);
// The same on standard error, after the lines held: a refusal or a failure.
void PrintProblemLine(const std::string& text);
// Sends the lines held so far.
void FlushLines();
void PrintTextOnStandardError();
