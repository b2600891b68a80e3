// The key names of the response file's answers, in its section [Answers].
#pragma once

#include <cstdint>
#include <map>
#include <string>

// By string number: the questions a response file can answer.
const std::map<uint16_t, std::string>& AnswerKeys();
