// The questions of the configuration code as the platform's own message boxes, in the styles
// the dialog gives them, so that a script answers them as it answers the program's. The drive
// group dialog is the dialog's: its questions are tested there.
#pragma once

#include "setup/model/prompter.h"
#include "setup/model/string_ids.h"

#include "platform/win/kernel/module.h"
#include "platform/win/user/message_box.h"

#include <gtest/gtest.h>

namespace config_test {

class BoxPrompter : public Prompter {
public:
    void Stop(uint16_t textId) override { Show(win::MB_ICONSTOP | win::MB_OK, textId); }
    void Inform(uint16_t textId) override { Show(win::MB_ICONINFORMATION | win::MB_OK, textId); }
    void Warn(uint16_t textId) override { Show(win::MB_ICONEXCLAMATION | win::MB_OK, textId); }
    bool Ask(uint16_t textId) override {
        return Show(win::MB_ICONQUESTION | win::MB_YESNO, textId) == win::IDYES;
    }
    std::array<int16_t, scsiIdCount> AskDriveIds(const std::string& groupName,
                                                 const std::array<bool, scsiIdCount>&) override {
        ADD_FAILURE() << "the drives of group " << groupName << " asked for";
        return {};
    }
    bool ShowPreview(const ConfigPreview&) override { return false; }
    void ShowWaitBox() override {}
    void HideWaitBox() override {}

private:
    static int Show(win::UINT style, uint16_t textId) {
        return win::MessageBox(nullptr, win::LoadString(textId),
                               win::LoadString(string_id::caption), style);
    }
};

} // namespace config_test
