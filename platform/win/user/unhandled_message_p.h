// Inside the window layer: the report of a message that no one handles.
#pragma once

#include "platform/win/kernel/windef.h"

#include <string>

namespace win::detail {

// A message reached the end of its window's class procedure: neither the window's object (its
// message map) nor its class knows it. In a build with assertions (NDEBUG not defined) this
// prints one line on standard error naming the message, the class and the id; otherwise it
// does nothing. The message itself returns 0 either way, as the system's default does.
void ReportUnhandledMessage(UINT message, const std::string& className, int id);

} // namespace win::detail
