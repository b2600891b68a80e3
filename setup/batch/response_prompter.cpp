// Printed messages and answers from the response file.
#include "setup/batch/response_prompter.h"

#include "setup/model/message_inserts.h"
#include "setup/model/string_ids.h"

#include "platform/win/kernel/command_name.h"
#include "platform/win/kernel/module.h"
#include "platform/win/kernel/no_case.h"
#include "platform/win/kernel/text.h"

#include <algorithm>
#include <cstdio>

namespace {

// A message's text on one line: each run of line breaks becomes one blank.
std::string OneLine(const std::string& text) {
    std::string line;
    // The flag swallows the rest of a run: "A\r\n\r\nB" becomes "A B", because the first \r adds
    // the blank and the three breaks after it find the flag set. A break at the very start still
    // gives a blank.
    bool lastWasBreak = false;
    for (char c : text) {
        const bool isBreak = c == '\r' || c == '\n';
        if (isBreak && !lastWasBreak)
            line += ' ';
        else if (!isBreak)
            line += c;
        lastWasBreak = isBreak;
    }
    return line;
}

} // namespace

namespace {

// Returns a reference so that PrintTextOnStandardError and WhenOutputFails can redirect later
// PrintLine and FlushLines calls by assigning to it.
FILE*& TextStream() {
    static FILE* stream = stdout;
    return stream;
}

// A write to standard output failed (a pipe whose reader has gone: SIGPIPE is ignored in these
// runs): the run goes on, and the lines from here on go to standard error, after one line that
// says so. What the buffer held is lost.
void WhenOutputFails(int result) {
    // fputs and fflush both report failure as EOF. After the switch the stream is no longer
    // stdout, so the notice is printed at most once and a failing standard error is ignored.
    if (result != EOF || TextStream() != stdout)
        return;
    TextStream() = stderr;
    std::fprintf(stderr, "%s: standard output is closed; the run goes on, its lines here\n",
                 win::CommandName().c_str());
}

} // namespace

void PrintLine(const std::string& text) {
    WhenOutputFails(std::fputs((win::Utf8FromAnsi(text) + "\n").c_str(), TextStream()));
}

void PrintProblemLine(const std::string& text) {
    // Lines still held in the buffer go first; otherwise the problem would appear ahead of the
    // messages that led to it.
    FlushLines();
    std::fputs((win::Utf8FromAnsi(text) + "\n").c_str(), stderr);
}

void FlushLines() {
    WhenOutputFails(std::fflush(TextStream()));
}

void PrintTextOnStandardError() {
    // FlushLines works on the current stream, so it must run before the switch; afterwards the
    // lines held for standard output would be out of its reach.
    FlushLines();
    TextStream() = stderr;
}

void ResponsePrompter::Print(const std::string& text) const {
    PrintLine(server.empty() ? text : server + ": " + text);
}

void ResponsePrompter::PrintProblem(const std::string& text) const {
    PrintProblemLine(server.empty() ? text : server + ": " + text);
}

void ResponsePrompter::ShowWaitBox() {
    FlushLines();
}

bool ResponsePrompter::ShowPreview(const ConfigPreview& preview) {
    std::vector<std::string> lines = PreviewLines(preview);
    if (preview.restore)
        lines.insert(lines.begin(), RestoreHeading(preview));
    // Collected lines carry neither the "preview: " prefix nor the server name, which is stored
    // beside them, so that the previews of several servers can be compared and grouped.
    if (previews) {
        previews->push_back({server, lines});
        return true;
    }
    for (const std::string& line : lines)
        Print("preview: " + line);
    return true;
}

namespace {

std::string MessageText(uint16_t textId, const std::vector<std::string>& inserts = {}) {
    // The inserts go in before the breaks are folded, so an insert that holds a line break cannot
    // split the printed line either.
    return std::to_string(textId) + " " + OneLine(InsertIntoText(win::LoadString(textId), inserts));
}

} // namespace

void ResponsePrompter::Stop(uint16_t textId) {
    StopWith(textId, {});
}

void ResponsePrompter::StopWith(uint16_t textId, const std::vector<std::string>& inserts) {
    lastStop = textId;
    // Unlike the printed line, this text has no number in front and keeps its line breaks. It is
    // recorded even when the line below is not printed again.
    lastStopText = InsertIntoText(win::LoadString(textId), inserts);
    // The notice of a server's start said it already: a refusal with the same text is not
    // printed a second time (1024, the backup server running).
    const std::string line = MessageText(textId, inserts) + " -> ok";
    // lastNotice starts with the server's name, so a notice about one server does not silence the
    // same stop message on another.
    if (lastNotice != server + ": " + line)
        PrintProblem(line);
    // Cleared whether or not it matched: a notice can hold back the next stop message and none
    // after it.
    lastNotice.clear();
}

void ResponsePrompter::Note(uint16_t textId, bool warning,
                            const std::vector<std::string>& inserts) {
    // Must be built exactly as in StopWith, which compares the two lines as whole strings.
    const std::string line = MessageText(textId, inserts) + " -> ok";
    Print(line);
    // A warning leaves lastNotice as it was, so a stop message with the warning's text is still
    // printed.
    if (!warning)
        lastNotice = server + ": " + line;
    FlushLines();
    if (textId != string_id::setupSucceeded && textId != string_id::configUnchanged &&
        textId != string_id::restoreSucceeded)
        notices.push_back({textId, InsertIntoText(win::LoadString(textId), inserts), warning});
}

void ResponsePrompter::Inform(uint16_t textId) {
    Note(textId, false, {});
}

void ResponsePrompter::Warn(uint16_t textId) {
    Note(textId, true, {});
}

void ResponsePrompter::InformWith(uint16_t textId, const std::vector<std::string>& inserts) {
    Note(textId, false, inserts);
}

void ResponsePrompter::WarnWith(uint16_t textId, const std::vector<std::string>& inserts) {
    Note(textId, true, inserts);
}

bool ResponsePrompter::Ask(uint16_t textId) {
    return AskWith(textId, {});
}

bool ResponsePrompter::AskWith(uint16_t textId, const std::vector<std::string>& inserts) {
    const std::string text = MessageText(textId, inserts);
    const auto answer = file.answers.find(textId);
    // A missing answer returns false just as a No does; unanswered is what tells the two apart,
    // and it keeps the first such question.
    if (answer == file.answers.end()) {
        if (unanswered.empty())
            unanswered = "question " + std::to_string(textId);
        Print(text + " -> no answer");
        FlushLines();
        return false;
    }
    Print(text + (answer->second ? " -> yes" : " -> no"));
    FlushLines();
    return answer->second;
}

std::array<int16_t, scsiIdCount>
ResponsePrompter::AskDriveIds(const std::string& groupName,
                              const std::array<bool, scsiIdCount>& heldIds) {
    std::array<int16_t, scsiIdCount> ticked{};
    // Keys of a profile file are found without regard to case.
    const auto ids =
        std::find_if(file.groupDrives.begin(), file.groupDrives.end(),
                     [&](const auto& entry) { return win::EqualNoCase(entry.first, groupName); });
    // A group missing from the file counts as unanswered, whereas a group listed with an empty
    // value is an answer that ticks no drive.
    if (ids == file.groupDrives.end()) {
        if (unanswered.empty())
            unanswered = "the drives of group " + groupName;
        Print("drives of group " + groupName + " -> no answer");
        return ticked;
    }
    // Each digit indexes the arrays directly, so the text may hold nothing but ids below
    // scsiIdCount, which ReadGroupDrives has checked. With "01" and id 0 held, ticked[1] alone is
    // set.
    for (char c : ids->second) {
        if (heldIds[c - '0'])
            Print("drives of group " + groupName + ": SCSI id " + c + " is not offered (in use)");
        else
            ticked[c - '0'] = 1;
    }
    Print("drives of group " + groupName + " -> " + (ids->second.empty() ? "none" : ids->second));
    return ticked;
}
