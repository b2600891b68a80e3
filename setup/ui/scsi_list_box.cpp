// The SCSI Assignments list: its pictures and row height.
#include "setup/ui/scsi_list_box.h"

#include "platform/win/module.h"

ScsiListBox::ScsiListBox() : rowHeight(36) {
    const win::HINSTANCE resources = win::GetResourceHandle();
    noDeviceIcon = win::LoadIcon(resources, 1001);
    standardDriveIcon = win::LoadIcon(resources, 1002);
    stackerDriveIcon = win::LoadIcon(resources, 1003);
    for (int index = 1; index <= 9; ++index) {
        changerIcons[index] = win::LoadIcon(resources, static_cast<uint16_t>(1003 + index));
        changerDriveIcons[index] = win::LoadIcon(resources, static_cast<uint16_t>(1012 + index));
    }
    changerIcons[0] = changerIcons[3];
    changerDriveIcons[0] = changerDriveIcons[3];
    for (int changer = 0; changer < 8; ++changer) {
        for (int id = 0; id < 8; ++id)
            idTiles[changer][id].Attach(
                win::LoadBitmap(resources, static_cast<uint16_t>(1001 + 8 * changer + id)));
    }
    for (int group = 0; group < 8; ++group)
        groupFlags[group].Attach(win::LoadBitmap(resources, static_cast<uint16_t>(2000 + group)));
}

ScsiListBox::~ScsiListBox() {
    // Index 0 of both icon arrays is a second handle of index 3: destroyed once, with index 3.
    // The bitmap objects delete their bitmaps themselves.
    win::DestroyIcon(noDeviceIcon);
    win::DestroyIcon(standardDriveIcon);
    win::DestroyIcon(stackerDriveIcon);
    for (int index = 1; index <= 9; ++index) {
        win::DestroyIcon(changerIcons[index]);
        win::DestroyIcon(changerDriveIcons[index]);
    }
}

void ScsiListBox::MeasureItem(win::MEASUREITEMSTRUCT* record) {
    record->itemHeight = static_cast<win::UINT>(rowHeight);
}

void ScsiListBox::DrawItem(win::DRAWITEMSTRUCT*) {}
