// The Changer Setup dialog run for real, with the state of its controls taken each time the
// script closes it and answers No: "close" + "answer no" is a snapshot that changes nothing.
#pragma once

#include "setup/ui/changer_setup_dialog.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct ComboState {
    bool enabled = false;
    std::vector<std::string> items;
    int selected = -1;
    std::string SelectedText() const { return selected >= 0 ? items[selected] : ""; }
};

struct FieldState {
    bool enabled = false;
    int32_t value = 0;
    int32_t lower = 0;
    int32_t upper = 0;
};

struct RowState {
    ComboState ids;
    bool groupEnabled = false;
    std::string group;
    FieldState begin;
    FieldState end;
};

struct DialogState {
    ComboState servers;
    ComboState types;
    bool cleaningEnabled = false;
    int cleaningChecked = 0;
    ComboState changerIds;
    FieldState driveCountField;
    std::array<RowState, driveRowCount> rows;
    // The members.
    int16_t typeIndex = 0;
    int16_t cleaningTape = 0;
    uint8_t changerScsiId = 0;
    int16_t driveCount = 0;
    std::string serverName;
    std::string homePath;
    ScsiDeviceTable devices;
    int scsiListCount = 0;
    // What ReadRows makes of the rows at that moment.
    std::array<DriveRow, driveRowCount> readRows;
};

// A snapshot in a script.
inline constexpr const char* snapshot = "close\nanswer no\n";
// Closing for good.
inline constexpr const char* closeDialog = "close\nanswer yes\n";

class ProbedDialog : public ChangerSetupDialog {
public:
    ProbedDialog() : ChangerSetupDialog(nullptr) {}
    void OnClose() override;
    DialogState Capture();

    std::vector<DialogState> states;
    // Called after each snapshot with its number, for a test to change the world meanwhile.
    std::function<void(size_t)> afterSnapshot;
};

struct DialogRun {
    int result = 0;
    std::vector<std::string> transcript;
    std::vector<DialogState> states;
    // Called after each snapshot with its number, for a test to change the world meanwhile.
    std::function<void(size_t)> afterSnapshot;
};

// Runs a new dialog modally with script (which must end it) and gives what it saw.
DialogRun RunDialog(const std::string& script, std::function<void(size_t)> afterSnapshot = nullptr);

} // namespace test_support
