// The answers to the job's questions with windows: message boxes, the Tape Drive Configuration
// dialog, the Config Preview dialog and the wait box, each over the owner window.
#pragma once

#include "setup/model/prompter.h"

#include "platform/win/user/messages.h"

#include <memory>

class CopyProgressDialog;

class DialogPrompter : public Prompter {
public:
    explicit DialogPrompter(win::HWND owner = nullptr);
    ~DialogPrompter() override;

    // The window the boxes and dialogs are shown over, once it exists.
    void SetOwner(win::HWND window) { owner = window; }

    // Caption string 1001: a stop sign with OK, an information sign with OK, a question mark
    // with Yes and No.
    void Stop(uint16_t textId) override;
    void StopWith(uint16_t textId, const std::vector<std::string>& inserts) override;
    void Inform(uint16_t textId) override;
    void Warn(uint16_t textId) override;
    bool Ask(uint16_t textId) override;
    void InformWith(uint16_t textId, const std::vector<std::string>& inserts) override;
    void WarnWith(uint16_t textId, const std::vector<std::string>& inserts) override;
    bool AskWith(uint16_t textId, const std::vector<std::string>& inserts) override;
    std::array<int16_t, scsiIdCount>
    AskDriveIds(const std::string& groupName,
                const std::array<bool, scsiIdCount>& heldIds) override;
    // True for Continue.
    bool ShowPreview(const ConfigPreview& preview) override;
    void ShowWaitBox() override;
    void HideWaitBox() override;
    void ShowProgress(uint64_t done, uint64_t total) override;

private:
    win::HWND owner = nullptr;
    std::unique_ptr<CopyProgressDialog> waitBox;
};
