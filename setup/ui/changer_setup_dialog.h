// The Changer Setup dialog, the program's main window. It owns all the state of the
// administrator's work: the changer editor, the SCSI device table, the SCSI Assignments list,
// the chosen server and its home directory, the temporary drive mapping, and the file and key
// names of the configuration file.
#pragma once

#include "setup/model/scsi_device_table.h"
#include "setup/model/drive_row.h"
#include "setup/ui/group_name_edit.h"
#include "setup/ui/scsi_list_box.h"

#include "platform/win/user/controls.h"
#include "platform/win/user/dialog.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr int driveRowCount = 4;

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

    // A message box owned by the dialog: caption string 1001, text string textId; returns the
    // button pressed.
    int ShowMessage(win::UINT style, uint16_t textId);
    // Sets text to the text of item index of list.
    static void ComboItemText(win::ComboBox& list, int index, std::string& text);

    void OnCloseButton();

    // Initialisation and wiring.
    void LoadFileAndKeyNames();
    void FillTypeList();
    void OnServerChanged();
    void OnHelp();
    win::HBRUSH OnCtlColor(win::HDC dc, win::HWND control, win::UINT controlType);
    // The commands under the editor and below the dialog.
    void OnAdd();
    void OnClear();
    void OnConfig();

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

    // The changer editor.
    int16_t typeIndex = 0;
    int16_t cleaningTape = 0;
    uint8_t changerScsiId = noScsiId;
    int16_t driveCount = 0;
    std::array<DriveRow, driveRowCount> driveRows;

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

    // Path patterns; the "?" becomes the letter of a temporarily mapped drive.
    std::string configPath;
    std::string configBackupPath;
    std::string stopScriptPath;
    std::string stopScriptBackupPath;

    // Key names of the configuration file.
    std::string nlmKey;
    std::string groupKey;
    std::string scsiIdKey;
    std::string changerKey;
    std::string slotsKey;
    std::string scsiListKey;
    std::string changerTypeKey;
    std::string cleanTapeKey;

    // The temporary drive mapping: drive number (1 = A, 0 = none) and what it replaced.
    int16_t mappedDrive = 0;
    std::string savedDirectory;
    int16_t savedDrive = 0;

    std::string serverName;
    std::string homePath;

    // The SCSI device table; devices.scsiIdsInUse counts the ids in use.
    ScsiDeviceTable devices;
};
