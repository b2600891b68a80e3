// Message texts with inserts: each "%s" of a text is replaced, in order, by the next insert
// (a "%s" with no insert left stays as it is).
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::string InsertIntoText(std::string_view text, const std::vector<std::string>& inserts);
