// WinHelp's stand-in: opens a help file of our plain-text format at a context number.
//
// The file is looked up beside the program, then in the current folder. Its topics start with
// a line "[context N]"; the lines up to the next such line are the topic. The first line of a
// topic that begins with "# " is its title. The topic is shown in the help window: a framed
// window with a caption, Contents (every topic's title as a link) and Back, beside the given
// window; it takes the keyboard, and closing it (close box, Escape, Alt+F4) gives the keyboard
// back to that window. There is one; it shows the new topic when asked again. A missing file or
// topic shows a message box saying which, as WinHelp does. Under automation no window is shown:
// the transcript gets the line "help FILE CONTEXT".
#pragma once

#include "platform/win/user/messages.h"

#include <optional>
#include <string>

namespace win {

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;

// HELP_CONTEXT with the context number in data, or HELP_QUIT (closes the help window).
// False when the file or the topic is missing.
bool WinHelp(HWND owner, const std::string& file, UINT command, uintptr_t data);

// The help file's path as WinHelp finds it (host path, UTF-8); none when it is nowhere.
std::optional<std::string> FindHelpFile(const std::string& file);
// The text of topic context in the help file at hostPath; none when the file cannot be read
// or has no such topic.
std::optional<std::string> ReadHelpTopic(const std::string& hostPath, unsigned context);

} // namespace win
