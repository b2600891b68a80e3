// The busy cursor over a step the dialog waits for, through the setup toolkit.
#pragma once

#include "platform/win/user/cursor.h"

// Shows the busy cursor; returns the cursor shown before.
win::HCURSOR ShowBusyCursor();

// Shows cursor again; AbortSetup when the toolkit refuses.
void RestoreBusyCursor(win::HCURSOR cursor);
