// The Changer Setup dialog, the program's main window. It holds the working state of the
// administrator's work (the changer editor's values, the SCSI device table, the chosen server,
// the mapping, the file and key names) and answers the questions the code below it asks, with
// message boxes, the drive group dialog and the wait box; it owns the controls and the SCSI
// Assignments list.
#pragma once

#include "setup/batch/response_file.h"
#include "setup/model/prompter.h"
#include "setup/model/setup_state.h"
#include "setup/ui/group_name_edit.h"
#include "setup/ui/scsi_list_box.h"

#include "platform/win/user/controls.h"
#include "platform/win/user/dialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CopyProgressDialog;

class ChangerSetupDialog : public win::Dialog, public SetupState, public Prompter {
public:
    explicit ChangerSetupDialog(win::HWND parent);
    ~ChangerSetupDialog() override;

    bool OnInitDialog() override;
    // Enter and Escape never end the dialog.
    void OnOK() override;
    void OnCancel() override;
    // The close box and the system menu's close: the same question as the Close button.
    void OnClose() override;

    // A message box owned by the dialog: caption string 1001, text string textId; returns the
    // button pressed.
    int ShowMessage(win::UINT style, uint16_t textId) override;
    int ShowMessageWith(win::UINT style, uint16_t textId,
                        const std::vector<std::string>& inserts) override;
    // The Tape Drive Configuration dialog over this one.
    std::array<int16_t, scsiIdCount>
    AskDriveIds(const std::string& groupName,
                const std::array<bool, scsiIdCount>& heldIds) override;
    // The Config Preview dialog over this one: true for Continue.
    bool ShowPreview(const ConfigPreview& preview) override;
    // The wait box of the module copy, over this dialog.
    void ShowWaitBox() override;
    void HideWaitBox() override;
    // Sets text to the text of item index of list.
    static void ComboItemText(win::ComboBox& list, int index, std::string& text);

    void OnCloseButton();

    // Initialisation and wiring.
    void FillTypeList();
    void OnServerChanged();
    void OnHelp();
    win::HBRUSH OnCtlColor(win::HDC dc, win::HWND control, win::UINT controlType);
    // The commands under the editor and below the dialog.
    void OnAdd();
    void OnClear();
    void OnConfig();
    // The system menu's "Restore previous configuration...": the restore on the chosen server,
    // then its configuration read again.
    void OnRestore();
    // Enables or disables the command controls: the Servers and Changer Type lists, Add, Clear,
    // Config, Close and Help.
    void SetCommandControlsEnabled(bool enabled);

    // The changer editor.
    void ResetEditor();
    void SelectType(int16_t index);
    void DisableRows();
    void EnableRows(int first, int last);
    void DistributeSlots();
    void FillChangerIdList();
    void FillDriveIdLists();
    void ReadRows();
    bool IsTypeSelected() const { return typeIndex > 0; }
    void OnTypeChanged();
    void OnChangerIdChanged();
    void OnDriveCountChanged();
    void OnCleaningClicked();
    void OnDriveIdChanged(int controlId);
    void OnSlotChanged(int controlId);

    static const win::MessageMap messageMap;
    const win::MessageMap* GetMessageMap() const override { return &messageMap; }

    // The controls, bound once the window exists.
    win::ComboBox serverList;
    ScsiListBox scsiList;
    win::Button cleaningCheck;
    win::HWND driveCountField = nullptr;
    win::ComboBox typeList;
    win::ComboBox changerIdList;
    std::array<win::ComboBox, driveRowCount> driveIdLists;
    std::array<GroupNameEdit, driveRowCount> groupNameEdits;
    std::array<win::HWND, driveRowCount> beginSlotFields{};
    std::array<win::HWND, driveRowCount> endSlotFields{};

    std::unique_ptr<CopyProgressDialog> waitBox;

    // Record mode: when set, the administrator's work on the server is kept here as the
    // response file that repeats it.
    ResponseFile* record = nullptr;
};
