// Where the intent record of a Config run is kept (its text: intent_record_text.h).
#pragma once

#include "setup/install/intent_record_text.h"

#include <string>

struct SetupState;

// The record of the chosen server's Config run: mediasvc.trn beside the configuration.
std::string IntentRecordPath(const SetupState& state);
