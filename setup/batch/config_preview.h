// What a Config run would change on the chosen server, printed without writing anything: the
// configuration keys whose values change, the modules copied and the stop-script lines added.
#pragma once

#include <cstdint>

class ResponsePrompter;
struct SetupState;

// The run's checks and confirmation as Config makes them, then the list. 0 when the run would
// go through; -1 after the message of a check or of a phase that could not begin.
int16_t PreviewConfig(SetupState& state, ResponsePrompter& prompter);
