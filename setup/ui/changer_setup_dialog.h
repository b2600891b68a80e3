// The Changer Setup dialog, the program's main window: a view of the job (ChangerSetup), which
// holds the working state. The dialog owns the controls and the SCSI Assignments list, hands
// each of the administrator's actions to the job, and answers the job's questions with windows
// (DialogPrompter).
#pragma once

#include "setup/job/changer_setup.h"
#include "setup/ui/dialog_prompter.h"
#include "setup/ui/group_name_edit.h"
#include "setup/ui/scsi_list_box.h"

#include "platform/win/user/controls.h"
#include "platform/win/user/dialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct ResponseFile;

class ChangerSetupDialog : public win::Dialog {
public:
    explicit ChangerSetupDialog(win::HWND parent);
    ~ChangerSetupDialog() override;

    bool OnInitDialog() override;
    // Enter and Escape never end the dialog.
    void OnOK() override;
    void OnCancel() override;
    // The close box and the system menu's close: the same question as the Close button.
    void OnClose() override;

    // The job the dialog shows.
    ChangerSetup& Job() { return job; }
    const SetupState& State() const { return job.State(); }
    // Record mode: the work kept in record, which the shell writes when Config succeeds.
    void RecordInto(ResponseFile* record) { job.RecordInto(record); }
    // Sets text to the text of item index of list.
    static void ComboItemText(win::ComboBox& list, int index, std::string& text);
    // The SCSI Assignments list.
    ScsiListBox& AssignmentsList() { return scsiList; }

    // The commands under the editor and below the dialog.
    void OnAdd();
    void OnClear();
    void OnConfig();
    // The system menu's "Restore previous configuration...": the restore on the chosen server,
    // then its configuration read again.
    void OnRestore();
    win::HBRUSH OnCtlColor(win::HDC dc, win::HWND control, win::UINT controlType);

    static const win::MessageMap messageMap;
    const win::MessageMap* GetMessageMap() const override { return &messageMap; }

protected:
    void OnCloseButton();
    void FillTypeList();
    void OnServerChanged();
    // Posted by the first choice of server: what a run cut off there left, put right now that the
    // dialog is shown, and the server read again when that changed it.
    static constexpr win::UINT recoverServerMessage = win::WM_USER + 100;
    void OnRecoverServer();
    // The table and the editor drawn afresh after the job read the server.
    void ShowLoadedServer();
    void OnHelp();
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
    // The rows as the controls show them: the id chosen in each list, the group name, the
    // slot fields (1 to -1 for a type with one drive).
    std::array<DriveRow, driveRowCount> ReadRows();
    bool IsTypeSelected() const { return State().typeIndex > 0; }
    void OnTypeChanged();
    void OnChangerIdChanged();
    void OnDriveCountChanged();
    void OnCleaningClicked();
    void OnDriveIdChanged(int controlId);
    void OnSlotChanged(int controlId);

    // The controls, bound once the window exists; the probes of the tests read them.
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

private:
    DialogPrompter prompter;
    ChangerSetup job;
};
