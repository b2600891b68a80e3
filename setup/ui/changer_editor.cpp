// The changer editor: the left half of the Changer Setup dialog, where one changer is described
// before Add enters it into the table.
#include "setup/ui/changer_setup_dialog.h"

#include "setup/model/changer_type.h"
#include "setup/model/editor_rules.h"
#include "setup/ui/control_ids.h"

#include "platform/tbkit/tbkit.h"

#include <cstdlib>
#include <vector>

namespace {

// Keeps the controls for one changer in step with the job object that holds the choices. The
// handlers read a control, pass the value to job, then refresh dependent controls from State() and
// the ids job offers. Choosing a type starts a description: the rows are emptied, job is told,
// then the lists and fields are filled from the type's entry in changerTypes. A refused id is
// taken back out of its list, so the screen does not show a choice job did not accept. ReadRows
// gathers the drive rows from the controls.
int16_t FieldValue(win::HWND field) {
    int32_t value = 0;
    tbkit::GetIntValue(field, &value);
    return static_cast<int16_t>(value);
}

// Callers that switch a field off pass 0 for both limits and the value, so nothing of the previous
// changer stays in it.
void SetField(win::HWND field, bool enabled, int32_t lower, int32_t upper, int32_t value) {
    win::EnableWindow(field, enabled);
    tbkit::SetIntRange(field, lower, upper);
    tbkit::SetIntValue(field, value);
}

// SCSI ids appear in the lists as "0" to "7".
std::string IdText(int id) {
    return std::to_string(id);
}

// Reads the item's text, because its position is not the id: when 0, 2 and 3 are offered, position
// 1 is id 2. Without a selection the result is noScsiId.
int SelectedId(win::ComboBox& list) {
    const int selected = list.GetCurSel();
    if (selected == win::CB_ERR)
        return noScsiId;
    std::string text;
    ChangerSetupDialog::ComboItemText(list, selected, text);
    return std::atoi(text.c_str());
}

} // namespace

// Back to the state without a type, which is item 0 of the type list. Add also ends here once a
// changer has been entered.
void ChangerSetupDialog::ResetEditor() {
    typeList.SetCurSel(0);
    cleaningCheck.EnableWindow(false);
    cleaningCheck.SetCheck(0);
    changerIdList.EnableWindow(false);
    changerIdList.ResetContent();
    SetField(driveCountField, false, 0, 0, 0);
    job.ResetEditor();
    DisableRows();
}

// Empties the rows as well as disabling them, unlike EnableRows, which leaves the contents of the
// rows it switches off.
void ChangerSetupDialog::DisableRows() {
    for (int row = 0; row < driveRowCount; ++row) {
        driveIdLists[row].EnableWindow(false);
        driveIdLists[row].ResetContent();
        groupNameEdits[row].EnableWindow(false);
        groupNameEdits[row].SetWindowText("");
        SetField(beginSlotFields[row], false, 0, 0, 0);
        SetField(endSlotFields[row], false, 0, 0, 0);
    }
}

void ChangerSetupDialog::OnTypeChanged() {
    const int selected = typeList.GetCurSel();
    if (selected == win::CB_ERR || selected == 0) {
        ResetEditor();
        return;
    }
    // Picking the same type again keeps what has been entered so far.
    if (selected == State().typeIndex)
        return;
    // The rows must be emptied before the new type is set, because FillDriveIdLists carries over a
    // selection it finds and would bring ids of the previous type along.
    DisableRows();
    SelectType(static_cast<int16_t>(selected));
}

void ChangerSetupDialog::SelectType(int16_t index) {
    // job comes first, since the steps below read the type, the drive count and the offered ids
    // back from it.
    job.SelectType(index);
    // Guards the index into changerTypes; the controls stay untouched for an index outside 1 to
    // modelCount.
    if (index <= 0 || index > modelCount)
        return;
    const ChangerType& type = changerTypes[index];
    cleaningCheck.EnableWindow(true);
    cleaningCheck.SetCheck(0);
    // The field starts at the type's maximum, and is open to change only when the type allows more
    // than one count.
    SetField(driveCountField, type.minDrives != type.maxDrives, type.minDrives, type.maxDrives,
             type.maxDrives);
    changerIdList.EnableWindow(true);
    changerIdList.SetCurSel(-1);
    FillChangerIdList();
    FillDriveIdLists();
    EnableRows(0, driveRowCount - 1);
    DistributeSlots();
}

void ChangerSetupDialog::FillChangerIdList() {
    changerIdList.ResetContent();
    for (uint8_t id : job.OfferedChangerIds())
        changerIdList.AddString(IdText(id));
    // The changer's own id is never in the table, so the list still offers it.
    if (State().changerScsiId != noScsiId)
        changerIdList.SelectString(-1, IdText(State().changerScsiId));
}

void ChangerSetupDialog::FillDriveIdLists() {
    const std::vector<uint8_t> offered = job.OfferedDriveIds();
    for (int row = 0; row < driveRowCount; ++row) {
        win::ComboBox& list = driveIdLists[row];
        // The selection is remembered as text, because the same id may stand at another position
        // once the list is rebuilt.
        const int selected = list.GetCurSel();
        std::string remembered;
        if (selected != win::CB_ERR)
            ComboItemText(list, selected, remembered);
        list.ResetContent();
        for (uint8_t id : offered)
            list.AddString(IdText(id));
        // An id that is no longer offered leaves the row without a selection. SelectString matches
        // beginnings of items, which is exact here because ids have one digit.
        if (selected != win::CB_ERR && list.SelectString(-1, remembered) == win::CB_ERR)
            list.SetCurSel(-1);
    }
}

// Brings rows first to last, both included, in line with the drive count: those below the count
// are enabled, those from the count on are disabled. Slot fields open only with more than one
// drive, as a single drive has nothing to divide.
void ChangerSetupDialog::EnableRows(int first, int last) {
    const int16_t driveCount = State().driveCount;
    for (int row = first; row < driveCount && row <= last; ++row) {
        driveIdLists[row].EnableWindow(true);
        groupNameEdits[row].EnableWindow(true);
        win::EnableWindow(beginSlotFields[row], driveCount > 1);
        win::EnableWindow(endSlotFields[row], driveCount > 1);
    }
    for (int row = driveCount; row <= last; ++row) {
        // The count comes from job and last from the caller, so the index is checked before it
        // reaches the arrays.
        if (row < 0 || row >= driveRowCount)
            continue;
        driveIdLists[row].EnableWindow(false);
        groupNameEdits[row].EnableWindow(false);
        win::EnableWindow(beginSlotFields[row], false);
        win::EnableWindow(endSlotFields[row], false);
    }
}

// Needs a type to be selected, as it reads that type's entry. It replaces whatever stands in the
// slot fields with the default ranges.
void ChangerSetupDialog::DistributeSlots() {
    const int16_t typeIndex = State().typeIndex;
    const int16_t driveCount = State().driveCount;
    const ChangerType& type = changerTypes[typeIndex];
    for (int row = 0; row < type.maxDrives && row < driveRowCount; ++row) {
        if (driveCount <= 1) {
            SetField(beginSlotFields[row], false, 0, 0, 0);
            SetField(endSlotFields[row], false, 0, 0, 0);
            continue;
        }
        const DriveRow range = DefaultSlotRange(typeIndex, row);
        // The limits 1 to slotCount confine both fields to slots the changer has; how the ranges
        // relate is checked when the changer is added.
        SetField(beginSlotFields[row], true, 1, type.slotCount, range.beginSlot);
        SetField(endSlotFields[row], true, 1, type.slotCount, range.endSlot);
    }
}

void ChangerSetupDialog::OnChangerIdChanged() {
    if (changerIdList.GetCurSel() == win::CB_ERR)
        return;
    const int id = SelectedId(changerIdList);
    // Taken before ChooseChangerId, which may change the state; the old id is needed to restore
    // the list after a refusal.
    const uint8_t before = State().changerScsiId;
    if (job.ChooseChangerId(static_cast<uint8_t>(id)) != IdChoice::Taken) {
        // The list shows the id still in force, not the one refused.
        if (before == noScsiId || changerIdList.SelectString(-1, IdText(before)) == win::CB_ERR)
            changerIdList.SetCurSel(-1);
        return;
    }
    // The drive lists are rebuilt before the loop, which then works on the new items.
    FillDriveIdLists();
    const ChangerType& type = changerTypes[State().typeIndex];
    for (int row = 0; row < State().driveCount && row < driveRowCount; ++row) {
        win::ComboBox& list = driveIdLists[row];
        // With a shared id the rows follow the changer. Otherwise a row that holds the id just
        // given to the changer loses it: if the changer takes 5, a drive on 5 must be chosen
        // again.
        if (type.drivesShareChangerId == 1)
            list.SelectString(-1, IdText(id));
        else if (list.GetCurSel() != win::CB_ERR && SelectedId(list) == id)
            list.SetCurSel(-1);
    }
}

void ChangerSetupDialog::OnDriveCountChanged() {
    int16_t value = FieldValue(driveCountField);
    // A 0 is replaced by the lower limit when that is positive. If the limit is 0 too, the value
    // stays 0 and the rows are left alone below.
    if (value == 0) {
        int32_t lower = 0;
        int32_t upper = 0;
        tbkit::GetIntRange(driveCountField, &lower, &upper);
        if (static_cast<int16_t>(lower) > 0) {
            value = static_cast<int16_t>(lower);
            tbkit::SetIntValue(driveCountField, value);
        }
    }
    // Read before SetDriveCount so that the old and the new count can be compared.
    const int16_t old = State().driveCount;
    job.SetDriveCount(value);
    if (value == 0)
        return;
    // Just the rows between the two counts are touched: from 2 to 4, or back from 4 to 2, these
    // are rows 2 and 3.
    if (value > old)
        EnableRows(old, value - 1);
    else if (value < old)
        EnableRows(value, old - 1);
}

void ChangerSetupDialog::OnCleaningClicked() {
    job.SetCleaning(cleaningCheck.GetCheck() != 0);
}

void ChangerSetupDialog::OnDriveIdChanged(int controlId) {
    // Relies on the ids of the four lists being consecutive, in row order.
    const int row = controlId - control_id::firstDriveIdList;
    win::ComboBox& list = driveIdLists[row];
    if (list.GetCurSel() == win::CB_ERR)
        return;
    // A refused drive id leaves the row without one, in job and in the list, whereas a refused
    // changer id brings back the earlier one.
    if (job.ChooseDriveId(row, static_cast<uint8_t>(SelectedId(list))) != IdChoice::Taken) {
        job.ClearDriveId(row);
        list.SetCurSel(-1);
    }
}

void ChangerSetupDialog::OnSlotChanged(int controlId) {
    // Tells the two kinds of field apart by number, which requires the end slot ids to lie above
    // the begin slot ids.
    const int row = controlId >= control_id::firstEndSlot ? controlId - control_id::firstEndSlot
                                                          : controlId - control_id::firstBeginSlot;
    win::HWND field =
        controlId >= control_id::firstEndSlot ? endSlotFields[row] : beginSlotFields[row];
    // Slots count from 1, so a field that reads 0 is set to the first slot.
    if (FieldValue(field) == 0)
        tbkit::SetIntValue(field, 1);
}

// Returns the rows by value, with a default DriveRow for those past the drive count, so that text
// left in a disabled row is not picked up.
std::array<DriveRow, driveRowCount> ChangerSetupDialog::ReadRows() {
    const ChangerType& type = changerTypes[State().typeIndex];
    std::array<DriveRow, driveRowCount> rows;
    for (int row = 0; row < driveRowCount; ++row) {
        DriveRow& drive = rows[row];
        if (row < State().driveCount) {
            drive.scsiId = static_cast<uint8_t>(SelectedId(driveIdLists[row]));
            // Group names are cut to 8 characters here, so two names that differ later than that
            // become equal.
            drive.groupName = groupNameEdits[row].GetWindowText().substr(0, 8);
            if (type.maxDrives > 1) {
                drive.beginSlot = FieldValue(beginSlotFields[row]);
                drive.endSlot = FieldValue(endSlotFields[row]);
            } else {
                // A type with a single drive has no ranges to read; 1 to -1 is the form that the
                // check in Add accepts as the whole changer.
                drive.beginSlot = 1;
                drive.endSlot = -1;
            }
        } else {
            drive = DriveRow();
        }
    }
    return rows;
}
