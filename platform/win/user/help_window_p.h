// Inside the window layer: the help window, in the manner of the platform's help program: a
// framed window with a caption, Contents and Back buttons, and the topic's title and text.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "platform/win/user/messages.h"

namespace win::detail {

struct HelpTopic {
    unsigned context = 0;
    QString title;
    QString body;
};

// Every topic of a help file's text in file order, with its title ("# " line) split off.
std::vector<HelpTopic> ReadHelpTopics(const std::string& text);

// Shows the topic in the one help window, beside the owner; opens the window when it is not
// open. The window takes the keyboard; closing it (its close box, Escape, Alt+F4) gives the
// keyboard back to the owner.
void ShowHelpWindow(HWND owner, const std::string& file, const std::vector<HelpTopic>& topics,
                    unsigned context);
void CloseHelpWindow();
// The help window's handle, null when none is open (for tests).
HWND HelpWindowHandle();

} // namespace win::detail
