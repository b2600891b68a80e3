// A prompter for runs below the dialog: keeps the number of every message and question, answers
// each question with answer, and goes on at every preview.
#pragma once

#include "setup/model/silent_prompter.h"

#include "platform/win/user/message_box.h"

#include <cstdint>
#include <vector>

namespace test_support {

class RecordingPrompter : public SilentPrompter {
public:
    explicit RecordingPrompter(int answer = win::IDYES) : answer(answer) {}
    void Stop(uint16_t textId) override { messages.push_back(textId); }
    void Inform(uint16_t textId) override { messages.push_back(textId); }
    void Warn(uint16_t textId) override { messages.push_back(textId); }
    bool Ask(uint16_t textId) override {
        messages.push_back(textId);
        return answer == win::IDYES;
    }
    bool ShowPreview(const ConfigPreview&) override { return true; }

    int answer;
    std::vector<uint16_t> messages;
};

} // namespace test_support
