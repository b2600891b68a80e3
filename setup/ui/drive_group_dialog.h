// The Tape Drive Configuration dialog: asks which SCSI ids hold the drives of a standard group
// whose configuration line names none.
#pragma once

#include "platform/win/gdi/gdi.h"
#include "platform/win/user/dialog.h"

#include <array>
#include <cstdint>
#include <string>

class DriveGroupDialog : public win::Dialog {
public:
    DriveGroupDialog(std::string groupName, win::HWND parent);
    ~DriveGroupDialog() override;

    bool OnInitDialog() override;
    // Ends the dialog, after asking when no box is checked.
    void OnOK() override;
    // Escape leaves the dialog open.
    void OnCancel() override;
    // The system menu's close behaves like OK.
    void OnClose() override;

    void OnScsiIdClicked(int controlId);
    void OnHelp();
    win::HBRUSH OnCtlColor(win::HDC dc, win::HWND control, win::UINT controlType);
    int ShowMessage(win::UINT style, uint16_t textId);

    static const win::MessageMap messageMap;
    const win::MessageMap* GetMessageMap() const override { return &messageMap; }

    std::string groupName;
    int16_t checkedCount = 0;
    std::array<int16_t, 8> idChecked{}; // by SCSI id: 0 clear, 1 checked
    // Ids that other entries of the table hold, set before the run: their boxes are disabled,
    // and they count against the ids that must stay free for the adapter card.
    std::array<bool, 8> heldIds{};
};
