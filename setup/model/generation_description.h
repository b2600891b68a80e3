// A generation in the administrator's words, for the restore's preview, question, outcome and
// report: its number, what made it, when and from which workstation.
#pragma once

#include "setup/model/generation.h"

#include <string>

// "3, a Config of 2026-12-25 16:40:05 UTC on admin-pc" (texts from the resource library).
std::string GenerationDescription(const Generation& generation);
