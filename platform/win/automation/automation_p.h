// Inside the window layer: the automation player as the dialogs and boxes see it.
#pragma once

#include "platform/win/user/messages.h"

#include <optional>
#include <string>

namespace win::detail {
class DialogImpl;
}

namespace win::detail::automation {

// A transcript is being written (a script plays, or UI_TRANSCRIPT is set).
bool Recording();
// A script plays and has not failed.
bool Playing();
// A script failed in a test: every dialog ends, every box returns 0.
bool Aborted();
void Log(const std::string& line);
// The innermost modal dialog waits for input: performs the next script line on it.
void Step(DialogImpl* dialog);
// A message box: the script's answer (IDOK, IDYES, IDNO), 0 after a script error, none when
// no script plays (the box is then shown for real). Logs the box.
std::optional<int> AnswerBox(UINT style, const std::string& text);
// Logs a box answered by a real user.
void LogBox(UINT style, const std::string& text, int button);
// The next line of the script is "screenshot FILE": the file, none otherwise. A message box,
// the help window or a long step's gauge is then shown for real, so that the picture holds it.
std::optional<std::string> PendingScreenshot();
// Saves the screen to the pending screenshot's file and moves past its line (a failure to
// write it is a script error). Afterwards closes a help window shown only for the picture.
void TakeScreenshot();
// The help window was opened under a script for the pending screenshot.
void HelpShownForScreenshot();
// A script error: the transcript line, then status 3 (or, in a test, the abort).
void Fail(const std::string& reason);

} // namespace win::detail::automation
