// The preview of a Config run: what RunConfig will write, computed by the code that writes it
// (the configuration's writes held and read back, the stop-script edit on the text in memory,
// the module copy list queued and read back), with nothing written.
#pragma once

#include "setup/model/config_changes.h"

#include <string>

struct SetupState;

// Fills preview for the chosen server; maps and releases the home and the system directory in
// turn. A folder that cannot be reached or a file that cannot be read leaves its part unknown
// (the run then stops there with its message). The toolkit's failures in building the copy list
// end the program, as the run's would, before anything is written.
ConfigPreview PreviewConfigRun(SetupState& state);
