// Automation: plays a script of user actions against the real dialogs, answers message boxes
// from it, and writes a transcript of what happened.
//
// In a program, the environment sets it up: UI_SCRIPT names the script file, UI_TRANSCRIPT the
// transcript file (standard error when unset). A script error ends the program with status 3
// after the line "error: REASON". Tests use the in-process form below instead, where an error
// ends every running dialog (DoModal returns -1, message boxes 0) and is reported to the test.
//
// Script: one command a line; blank lines and lines starting with # are skipped; TEXT runs to
// the end of the line, "\n" in it is a line break, "\b" Backspace, "\\" a backslash.
//     answer ok|yes|no [TEXT]  the next message box: press that button; with TEXT, the box's text
//                              must begin with TEXT
//     select ID TEXT           choose the item TEXT of combo box ID, as a click would
//     click ID                 click button or check box ID
//     type ID TEXT             focus field ID as Tab would (selecting its text), then type TEXT
//                              key by key through the field's own character handling
//     clear ID                 empty field ID as a user would (select all, Delete)
//     key enter|escape         press Enter or Escape in the active dialog
//     close                    the active dialog's close box
//     sysmenu LETTER           open the active dialog's system menu (Alt+Space) and press LETTER:
//                              the item with that & mnemonic is chosen (c is Close)
//     screenshot FILE          save a picture of the screen to FILE (PNG; a path of the host,
//                              relative to the current folder) where the program is: at the
//                              next wait of a dialog; before a message box's answer, with the
//                              box shown; after a click on a help button, with the help window
//                              shown (closed again after the picture); during a long step that
//                              draws a gauge (the module copy), once the gauge is half full
// Actions run one at a time whenever a modal dialog waits for input, on the innermost one; a
// message box takes the next line, which must be an answer (or a screenshot, then the answer).
//
// Transcript lines: "dialog N open", "dialog N end R", "dialog N destroyed" (modeless),
// "message STYLE TEXT -> BUTTON" (STYLE as 0x24, line breaks as \n), "beep", "help FILE CONTEXT",
// "screenshot FILE", "error: REASON".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace win::automation {

// Installs the player into the window layer, which calls it whenever a dialog waits, a box or
// help opens, and when the process starts and ends. The entry point does this before the program
// runs; StartScript and StartTranscript do it too.
void Install();

// In-process form, for tests. Starts playing script (replacing any script and transcript).
void StartScript(const std::string& script);
// Records the transcript without a script (every box then needs no answer: it is an error).
void StartTranscript();
// Checks that no script line is left (an error otherwise), stops playing, and returns the
// transcript lines.
std::vector<std::string> FinishScript();
// The transcript lines so far.
std::vector<std::string> Transcript();
// The first error's reason (without "error: "), if any.
std::optional<std::string> Error();
// True while a script is being played (in-process or from UI_SCRIPT).
bool Active();

// Used by the entry point: reads UI_SCRIPT / UI_TRANSCRIPT. False when the script file cannot be
// read (the reason is written to the transcript as an error).
bool StartFromEnvironment();
// Used at the process's end: checks for lines left over and flushes the transcript; returns the
// exit status to use (3 after any script error, else status).
int FinishProcess(int status);

} // namespace win::automation
