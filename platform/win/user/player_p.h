// Inside the window layer: the player of user actions as dialogs, message boxes, help and the
// entry point see it. The automation player sits above this layer and installs itself here;
// until one is installed nothing is recorded or played, and every box and help window is shown.
#pragma once

#include "platform/win/kernel/windef.h"

#include <optional>
#include <string>

namespace win::detail {

class DialogImpl;

class Player {
public:
    virtual ~Player() = default;
    // A script plays and has not failed.
    virtual bool Playing() { return false; }
    // A script failed in a test: every dialog ends, every box returns 0.
    virtual bool Aborted() { return false; }
    // A transcript line, when a transcript is being written.
    virtual void Log(const std::string&) {}
    // The innermost modal dialog waits for input: before anything else happens in it.
    virtual void Waiting() {}
    // The same dialog, while a script plays: performs the next script line on it.
    virtual void Step(DialogImpl*) {}
    // A message box: the script's answer (IDOK, IDYES, IDNO), 0 after a script error, none when
    // no script plays (the box is then shown for real). Logs the box.
    virtual std::optional<int> AnswerBox(UINT, const std::string&) { return std::nullopt; }
    // Logs a box answered by a real user.
    virtual void LogBox(UINT, const std::string&, int) {}
    // The script's next line takes a screenshot (its file): a message box, the help window or a
    // long step's gauge is then shown for real, so that the picture holds it. None otherwise.
    virtual std::optional<std::string> PendingScreenshot() { return std::nullopt; }
    // Takes the pending screenshot and moves past its line.
    virtual void TakeScreenshot() {}
    // The help window was opened under a script for the pending screenshot.
    virtual void HelpShownForScreenshot() {}
    // The process starts and ends: see automation::StartFromEnvironment and FinishProcess.
    virtual bool StartProcess() { return true; }
    virtual int FinishProcess(int status) { return status; }
};

// The installed player, else one that does nothing.
Player& CurrentPlayer();
bool PlayerInstalled();
// Installs player (which must live as long as the process); null goes back to none.
void InstallPlayer(Player* player);

} // namespace win::detail
