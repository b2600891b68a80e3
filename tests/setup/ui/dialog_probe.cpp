// The Changer Setup dialog run for real, with snapshots of its controls.
#include "tests/setup/ui/dialog_probe.h"

#include "platform/tbkit/tbkit.h"
#include "platform/win/automation/automation.h"

namespace test_support {
namespace {

// With nothing selected GetCurSel gives -1, which ComboState::SelectedText turns into an empty
// string instead of indexing items.
ComboState Combo(win::ComboBox& list) {
    ComboState state;
    state.enabled = list.IsWindowEnabled();
    for (int i = 0; i < list.GetCount(); ++i)
        state.items.push_back(list.GetLBText(i));
    state.selected = list.GetCurSel();
    return state;
}

FieldState Field(win::HWND field) {
    FieldState state;
    state.enabled = win::IsWindowEnabled(field);
    tbkit::GetIntValue(field, &state.value);
    tbkit::GetIntRange(field, &state.lower, &state.upper);
    return state;
}

} // namespace

// The snapshot is taken before the base class asks whether to close, so it shows the dialog as the
// script left it. Answer No and the dialog runs on; answer Yes and it ends, with a snapshot of
// that last close in states too. The callback gets the index into states, 0 for the first.
void ProbedDialog::OnClose() {
    states.push_back(Capture());
    if (afterSnapshot)
        afterSnapshot(states.size() - 1);
    ChangerSetupDialog::OnClose();
}

// Reads the controls and the dialog's own members at one moment, so a test can compare what is
// shown with what is stored.
DialogState ProbedDialog::Capture() {
    DialogState state;
    state.servers = Combo(serverList);
    state.types = Combo(typeList);
    state.cleaningEnabled = cleaningCheck.IsWindowEnabled();
    state.cleaningChecked = cleaningCheck.GetCheck();
    state.changerIds = Combo(changerIdList);
    state.driveCountField = Field(driveCountField);
    for (int row = 0; row < driveRowCount; ++row) {
        RowState& r = state.rows[row];
        r.ids = Combo(driveIdLists[row]);
        r.groupEnabled = groupNameEdits[row].IsWindowEnabled();
        r.group = groupNameEdits[row].GetWindowText();
        r.begin = Field(beginSlotFields[row]);
        r.end = Field(endSlotFields[row]);
    }
    const SetupState& job = State();
    state.typeIndex = job.typeIndex;
    state.cleaningTape = job.cleaningTape;
    state.changerScsiId = job.changerScsiId;
    state.driveCount = job.driveCount;
    state.serverName = job.serverName;
    state.homePath = job.homePath;
    state.devices = job.devices;
    state.scsiListCount = scsiList.GetCount();
    state.readRows = ReadRows();
    return state;
}

DialogRun RunDialog(const std::string& script, std::function<void(size_t)> afterSnapshot) {
    DialogRun run;
    ProbedDialog dialog;
    dialog.afterSnapshot = std::move(afterSnapshot);
    // The script must be started first, because DoModal returns only once the dialog has ended.
    win::automation::StartScript(script);
    run.result = dialog.DoModal();
    run.transcript = win::automation::FinishScript();
    // Copied out because dialog is destroyed on return.
    run.states = dialog.states;
    return run;
}

} // namespace test_support
