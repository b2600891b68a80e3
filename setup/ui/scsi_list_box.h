// The SCSI Assignments list: eight owner-drawn rows, one per SCSI id, drawn from the dialog's
// SCSI device table. It keeps no copy of the table and never changes it.
#pragma once

#include "platform/win/controls.h"
#include "platform/win/gdi.h"

#include <array>
#include <cstdint>

class ScsiListBox : public win::ListBox {
public:
    // Loads every picture once, from the resource library.
    ScsiListBox();
    ~ScsiListBox() override;

    void DrawItem(win::DRAWITEMSTRUCT* record) override;
    void MeasureItem(win::MEASUREITEMSTRUCT* record) override;

    int16_t rowHeight;
    win::HICON noDeviceIcon;
    std::array<win::HICON, 10> changerDriveIcons; // index 0 shares index 3's icon
    win::HICON standardDriveIcon;
    win::HICON stackerDriveIcon;
    std::array<win::HICON, 10> changerIcons;           // index 0 shares index 3's icon
    std::array<std::array<win::Bitmap, 8>, 8> idTiles; // [changer number][SCSI id]
    std::array<win::Bitmap, 8> groupFlags;             // [group number]
};
