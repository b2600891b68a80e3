// The automation player: script, transcript and the script errors.
#include "platform/win/automation/automation.h"

#include "platform/win/automation/automation_p.h"
#include "platform/win/automation/capture.h"
#include "platform/win/automation/capture_p.h"
#include "platform/win/automation/script_text.h"
#include "platform/win/kernel/host_files.h"
#include "platform/win/kernel/text.h"
#include "platform/win/user/dialog_p.h"
#include "platform/win/user/gauge.h"
#include "platform/win/user/help_window_p.h"
#include "platform/win/user/message_box.h"
#include "platform/win/user/player_p.h"

#include <cstdio>
#include <cstdlib>

namespace win::detail::automation {

namespace {

using Line = ScriptLine;

// The state of one run. lines and next form the script's cursor, shared by Step, AnswerBox and
// TakeScreenshot, so dialogs and message boxes consume one common sequence. Recording can be on
// without playing: then a person works the program and only the transcript is kept.
struct Player {
    bool recording = false;
    bool playing = false;
    // Decides how an error ends: true makes Fail return with aborted set, false makes it end the
    // process with status 3.
    bool inProcess = false;
    bool aborted = false;
    std::vector<Line> lines;
    size_t next = 0;
    std::vector<std::string> transcript;
    // Holds the first error only. It stays readable after the run, until the next Reset.
    std::optional<std::string> error;
    FILE* out = nullptr;
    // True only for a file opened here, so that standard error is never closed.
    bool ownsOut = false;
    bool helpForScreenshot = false;
};

Player& P() {
    static Player player;
    return player;
}

// The program's text for the transcript: UTF-8, line breaks as \n.
std::string Shown(const std::string& ansi) {
    // Line breaks are escaped before the conversion to UTF-8, so one message always takes one line
    // of the transcript.
    std::string out;
    for (char c : ansi) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return Utf8FromAnsi(out);
}

std::string Hex(UINT value) {
    // Enough for "0x", the eight digits of a 32-bit value and the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%x", value);
    return buffer;
}

std::string Where(const Line& line) {
    return "line " + std::to_string(line.number) + ": ";
}

void Write(const std::string& line) {
    Player& p = P();
    if (!p.out)
        return;
    std::fprintf(p.out, "%s\n", line.c_str());
    // Flushed line by line, so the transcript is complete up to the last event even if the program
    // stops abruptly.
    std::fflush(p.out);
}

} // namespace

bool Recording() {
    return P().recording;
}
bool Playing() {
    return P().playing;
}
bool Aborted() {
    return P().aborted;
}

void Log(const std::string& line) {
    Player& p = P();
    if (!p.recording)
        return;
    p.transcript.push_back(line);
    Write(line);
}

// Ends the script with its first error. In a separate program this does not return; in process it
// does, so callers must leave at once after calling it and do nothing more with the dialog or box.
void Fail(const std::string& reason) {
    Player& p = P();
    // A later error is usually a result of the first, so it is dropped.
    if (p.error)
        return;
    p.error = reason;
    p.playing = false;
    // Log writes nothing unless recording is on, and the error must reach the transcript in any
    // case.
    p.recording = true;
    Log("error: " + reason);
    // Nothing after the error: as in a program, whose transcript ends with it.
    p.recording = false;
    if (p.inProcess) {
        p.aborted = true;
        return;
    }
    // With an output open, Log has already written the error there; this covers the case without
    // one.
    if (!p.out) {
        std::fprintf(stderr, "error: %s\n", reason.c_str());
        std::fflush(stderr);
    }
    std::exit(3);
}

// Looks at the next line without consuming it. An empty string means a screenshot command that
// lacks its file name, which TakeScreenshot reports; no value means that something else comes
// next.
std::optional<std::string> PendingScreenshot() {
    Player& p = P();
    if (!p.playing || p.next >= p.lines.size())
        return std::nullopt;
    auto [command, rest] = SplitWord(p.lines[p.next].text);
    if (command != "screenshot")
        return std::nullopt;
    return rest;
}

void TakeScreenshot() {
    Player& p = P();
    std::optional<std::string> file = PendingScreenshot();
    if (!file)
        return;
    // Copied and consumed before the work starts, so the line is not met again, whatever the
    // outcome.
    const Line line = p.lines[p.next++];
    if (file->empty()) {
        Fail(Where(line) + "screenshot needs a file name");
        return;
    }
    // Windows may still have changes waiting to be painted; without this the picture would show an
    // older state.
    PaintPending();
    if (!SaveScreenImage(*file)) {
        Fail(Where(line) + "cannot write the picture " + *file);
        return;
    }
    Log("screenshot " + *file);
    // The help window was kept open only for this picture, so it closes once the picture is saved.
    if (p.helpForScreenshot) {
        p.helpForScreenshot = false;
        CloseHelpWindow();
    }
}

void HelpShownForScreenshot() {
    P().helpForScreenshot = true;
}

// Carries out one script line for a dialog that waits for input. The line must suit the moment: an
// answer here, or a script already at its end, is an error and not a reason to wait.
void Step(DialogImpl* dialog) {
    Player& p = P();
    std::string name = "dialog " + std::to_string(dialog->templateId);
    if (PendingScreenshot()) {
        TakeScreenshot();
        return;
    }
    if (p.next >= p.lines.size()) {
        Fail("the script ended while " + name + " waits for input");
        return;
    }
    // The cursor moves on before the command runs, because a click can open a message box, whose
    // AnswerBox must find the line after this one.
    const Line line = p.lines[p.next++];
    auto [command, rest] = SplitWord(line.text);
    if (command == "answer") {
        Fail(Where(line) + "\"" + line.text + "\" but no message box is shown: " + name +
             " waits for input");
        return;
    }
    if (command == "key") {
        if (rest == "enter")
            PressKey(dialog, DialogKey::Enter);
        else if (rest == "escape")
            PressKey(dialog, DialogKey::Escape);
        else
            Fail(Where(line) + "unknown key \"" + rest + "\" (enter or escape)");
        return;
    }
    if (command == "close") {
        // A user could not close a dialog without a system menu either, so the script may not.
        if (!(dialog->style & WS_SYSMENU)) {
            Fail(Where(line) + name + " has no close box");
            return;
        }
        dialog->RequestClose();
        return;
    }
    if (command == "sysmenu") {
        if (rest.size() != 1)
            Fail(Where(line) + "sysmenu needs the letter of an item");
        else if (!dialog->ChooseSystemMenuItem(rest[0]))
            Fail(Where(line) + name + " has no system menu item with the letter \"" + rest + "\"");
        return;
    }
    if (command != "select" && command != "click" && command != "type" && command != "clear") {
        Fail(Where(line) + "unknown command \"" + command + "\"");
        return;
    }
    // The remaining commands all begin with a control id; what follows it is the text for select
    // and type.
    auto [idWord, text] = SplitWord(rest);
    int id = 0;
    if (!ParseControlId(idWord, &id)) {
        Fail(Where(line) + "\"" + idWord + "\" is not a control id");
        return;
    }
    WindowImpl* control = nullptr;
    for (auto& c : dialog->controls)
        if (c->id == int16_t(id)) {
            control = c.get();
            break;
        }
    std::string controlName = "control " + std::to_string(int16_t(id)) + " of " + name;
    if (!control) {
        Fail(Where(line) + name + " has no control " + std::to_string(int16_t(id)));
        return;
    }
    // A script may do only what a user could, so disabled and hidden controls are refused before
    // the control is asked.
    if (!control->enabled) {
        Fail(Where(line) + controlName + " is disabled");
        return;
    }
    if (!(control->style & WS_VISIBLE)) {
        Fail(Where(line) + controlName + " is hidden");
        return;
    }
    std::string reason;
    // The control itself decides whether the action is possible, and the reason it gives becomes
    // the script's error.
    bool ok = false;
    if (command == "click")
        ok = control->UserClick(&reason);
    else if (command == "select")
        ok = control->UserSelect(UnescapeScript(text), &reason);
    else if (command == "type")
        ok = control->UserType(UnescapeScript(text), &reason);
    else
        ok = control->UserClear(&reason);
    if (!ok)
        Fail(Where(line) + reason);
}

std::optional<int> AnswerBox(UINT style, const std::string& text) {
    Player& p = P();
    // Must come before the test of playing: Fail clears playing too, and an aborted run would
    // otherwise show a real box and wait for a person.
    if (p.aborted)
        return 0;
    if (!p.playing)
        return std::nullopt;
    std::string box = "message box \"" + Shown(text) + "\"";
    if (p.next >= p.lines.size()) {
        Fail("the script ended while " + box + " waits for an answer");
        return 0;
    }
    const Line line = p.lines[p.next++];
    auto [command, rest] = SplitWord(line.text);
    if (command != "answer") {
        Fail(Where(line) + box + " is shown where the script says \"" + line.text + "\"");
        return 0;
    }
    auto [word, prefix] = SplitWord(rest);
    // The low four bits of the style hold the set of buttons. An answer counts only if the box has
    // that button: "yes" fits MB_YESNO but not MB_OK.
    UINT buttons = style & 0xF;
    int result = 0;
    if (word == "ok" && (buttons == MB_OK || buttons == MB_OKCANCEL))
        result = IDOK;
    else if (word == "yes" && (buttons == MB_YESNO || buttons == MB_YESNOCANCEL))
        result = IDYES;
    else if (word == "no" && (buttons == MB_YESNO || buttons == MB_YESNOCANCEL))
        result = IDNO;
    // None of the button ids is 0, so 0 can mean that no button matched. The message tells a
    // button the box lacks from a word that is no answer at all.
    if (result == 0) {
        bool known = word == "ok" || word == "yes" || word == "no";
        Fail(Where(line) + (known ? box + " has no " + word + " button"
                                  : "unknown answer \"" + word + "\" (ok, yes or no)"));
        return 0;
    }
    std::string expected = UnescapeScript(prefix);
    // Only the beginning has to match: "yes Save" answers a box that reads "Save changes?".
    // Without a text after the word any box matches, and a text longer than the box's own fails.
    if (text.compare(0, expected.size(), expected) != 0) {
        Fail(Where(line) + box + " does not begin with \"" + Shown(expected) + "\"");
        return 0;
    }
    LogBox(style, text, result);
    return result;
}

void LogBox(UINT style, const std::string& text, int button) {
    // A button other than yes, no and cancel is written as "ok".
    const char* word = button == IDYES      ? "yes"
                       : button == IDNO     ? "no"
                       : button == IDCANCEL ? "cancel"
                                            : "ok";
    Log("message " + Hex(style) + " " + Shown(text) + " -> " + word);
}

} // namespace win::detail::automation

namespace win::automation {

using namespace detail::automation;

namespace {

// The player as the window layer calls it.
class ScriptPlayer final : public detail::Player {
public:
    // These methods share their names with the functions they forward to, so the calls are
    // qualified; an unqualified one would call the method itself without end.
    bool Playing() override { return detail::automation::Playing(); }
    bool Aborted() override { return detail::automation::Aborted(); }
    void Log(const std::string& line) override { detail::automation::Log(line); }
    void Waiting() override { detail::SaveScreenshotOnce(); }
    void Step(detail::DialogImpl* dialog) override { detail::automation::Step(dialog); }
    std::optional<int> AnswerBox(UINT style, const std::string& text) override {
        return detail::automation::AnswerBox(style, text);
    }
    void LogBox(UINT style, const std::string& text, int button) override {
        detail::automation::LogBox(style, text, button);
    }
    std::optional<std::string> PendingScreenshot() override {
        return detail::automation::PendingScreenshot();
    }
    void TakeScreenshot() override { detail::automation::TakeScreenshot(); }
    void HelpShownForScreenshot() override { detail::automation::HelpShownForScreenshot(); }
    bool StartProcess() override { return StartFromEnvironment(); }
    int FinishProcess(int status) override { return automation::FinishProcess(status); }
};

void Reset(bool inProcess) {
    auto& p = P();
    // The file must be closed before the state is overwritten, or its handle would be lost.
    if (p.ownsOut && p.out)
        std::fclose(p.out);
    p = {};
    p.inProcess = inProcess;
}

} // namespace

void Install() {
    // One static object, so installing again before each script hands over the same player, which
    // lives until the process ends.
    static ScriptPlayer player;
    detail::InstallPlayer(&player);
}

void StartScript(const std::string& script) {
    Install();
    // In-process mode: a script error returns to the caller, to be read with Error, and does not
    // end the process.
    Reset(true);
    auto& p = P();
    p.recording = true;
    p.playing = true;
    p.lines = ParseScript(script);
}

void StartTranscript() {
    StartScript("");
}

std::vector<std::string> FinishScript() {
    auto& p = P();
    // Lines nobody consumed mean that the program ended earlier than the script expected, which
    // counts as an error.
    if (p.playing && p.next < p.lines.size()) {
        const Line& line = p.lines[p.next];
        Fail(Where(line) + "left over when the program ended: \"" + line.text + "\"");
    }
    // Copied after the check above, so that an error about left-over lines is included.
    std::vector<std::string> transcript = p.transcript;
    p.playing = false;
    p.recording = false;
    // Lets windows work normally again after an aborted script; the error itself is kept.
    p.aborted = false;
    return transcript;
}

std::vector<std::string> Transcript() {
    return P().transcript;
}
std::optional<std::string> Error() {
    return P().error;
}
bool Active() {
    return P().playing;
}

bool StartFromEnvironment() {
    const char* script = std::getenv("UI_SCRIPT");
    const char* transcript = std::getenv("UI_TRANSCRIPT");
    // With neither variable set, the program runs as usual and the player's state is not touched.
    if (!script && !transcript)
        return true;
    Reset(false);
    auto& p = P();
    p.recording = true;
    if (transcript && *transcript) {
        p.out = std::fopen(transcript, "w");
        p.ownsOut = p.out != nullptr;
        if (!p.out) {
            std::fprintf(stderr, "error: cannot write the transcript %s\n", transcript);
            // A transcript that cannot be opened does not stop the run; its lines go to standard
            // error, as they do when the variable is unset or empty.
            p.out = stderr;
        }
    } else {
        p.out = stderr;
    }
    // A transcript alone records without playing, so dialogs and boxes wait for a person.
    if (!script)
        return true;
    HostRead read = ReadOutsideFile(script, kTextFileLimit);
    if (!read.content) {
        p.inProcess = true; // report, and let the entry point end with status 3
        Fail(std::string("cannot read the script ") + script + ": " +
             DescribeReadFailure(read, kTextFileLimit));
        return false;
    }
    p.lines = ParseScript(*read.content);
    // Set only once the lines are ready, since from here on dialogs and boxes take their input
    // from the script.
    p.playing = true;
    return true;
}

int FinishProcess(int status) {
    auto& p = P();
    if (p.playing && p.next < p.lines.size()) {
        const Line& line = p.lines[p.next];
        p.inProcess = true; // record it; the caller ends the process
        Fail(Where(line) + "left over when the program ended: \"" + line.text + "\"");
    }
    // Any script error overrides the program's own status, so a run that failed cannot report
    // success.
    if (p.error)
        status = 3;
    if (p.out)
        std::fflush(p.out);
    if (p.ownsOut && p.out) {
        std::fclose(p.out);
        // Cleared so that a later Reset does not close the same file twice.
        p.out = nullptr;
        p.ownsOut = false;
    }
    p.playing = false;
    p.recording = false;
    return status;
}

} // namespace win::automation
