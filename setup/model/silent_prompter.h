// A prompter nobody reads: every message goes unsaid, every question is answered No, no drive is
// ticked, the preview is cancelled, and there is no wait box. Runs that must not speak to the
// administrator take it, and prompters that answer only some questions start from it.
#pragma once

#include "setup/model/prompter.h"

class SilentPrompter : public Prompter {
public:
    void Stop(uint16_t) override {}
    void Inform(uint16_t) override {}
    void Warn(uint16_t) override {}
    bool Ask(uint16_t) override { return false; }
    std::array<int16_t, scsiIdCount> AskDriveIds(const std::string&,
                                                 const std::array<bool, scsiIdCount>&) override {
        return {};
    }
    bool ShowPreview(const ConfigPreview&) override { return false; }
    void ShowWaitBox() override {}
    void HideWaitBox() override {}
};
