// The setup toolkit's shell library: the frame behind the setup's dialogs and its message box
// (their windows come from the window side, window_side.h; the busy cursor is the window
// side's, window/frame_window.h). The start-up and shutdown calls are recorded (call_log.h).
#pragma once

#include "platform/win/kernel/windef.h"

#include <cstdint>
#include <string>

namespace setupkit {

// Creates the frame: a backdrop window with the classic setup look (a vertical blue gradient,
// the title in large white letters), hidden until shown. "/S folder" on the command line sets
// the source folder (symbol STF_SRCDIR, with a trailing backslash); otherwise it is the current
// folder at start-up, converted from the run time's OEM text to ANSI like every path the
// program passes. Other words are ignored. 1 on success; 0 when the source folder does not
// exist, -1 when no window can be made. Without a window side (a run that shows no window) no
// frame is built: the toolkit starts all the same, HwndFrame is null and HinstFrame the frame's
// instance.
int16_t InitializeFrame(const std::string& commandLine);
win::HWND HwndFrame();
win::HINSTANCE HinstFrame();
void TerminateFrame();

// The install library's start and end. 0 when the handles are not the frame's.
int16_t FInitializeInstall(win::HINSTANCE frameInstance, win::HWND frame);
void TerminateInstall();

// The toolkit's own message box, owned by the frame.
void DoMsgBox(const std::string& text, const std::string& caption, uint16_t style);

} // namespace setupkit
