// The SCSI Assignments list: eight owner-drawn rows, one per SCSI id, drawn from the SCSI device
// table it is given. It keeps no copy of the table and never changes it.
#pragma once

#include "setup/model/scsi_device_table.h"

#include "platform/win/gdi/gdi.h"
#include "platform/win/user/controls.h"

#include <array>
#include <cstdint>
#include <string>

class ScsiListBox : public win::ListBox {
public:
    // Loads every picture once, from the resource library.
    ScsiListBox();
    ~ScsiListBox() override;

    // Draws row record->itemID from the table; a list given no table draws nothing.
    void DrawItem(win::DRAWITEMSTRUCT* record) override;
    void MeasureItem(win::MEASUREITEMSTRUCT* record) override;

    // The table the rows show, the dialog's; none until the dialog gives it.
    const ScsiDeviceTable* table = nullptr;
    int16_t rowHeight;
    win::HICON noDeviceIcon;
    std::array<win::HICON, 10> changerDriveIcons; // index 0 shares index 3's icon
    win::HICON standardDriveIcon;
    win::HICON stackerDriveIcon;
    std::array<win::HICON, 10> changerIcons;           // index 0 shares index 3's icon
    std::array<std::array<win::Bitmap, 8>, 8> idTiles; // [changer number][SCSI id]
    std::array<win::Bitmap, 8> groupFlags;             // [group number]

private:
    enum class FrameScheme { Flat, Raised };

    void DrawIdTile(win::DRAWITEMSTRUCT* record, int16_t changerNumber, int scsiId);
    void DrawDeviceIcons(win::DRAWITEMSTRUCT* record, DeviceKind kind, int16_t pictureIndex);
    void DrawModelName(win::DRAWITEMSTRUCT* record, const std::string& modelName, DeviceKind kind);
    void DrawCleaningState(win::DRAWITEMSTRUCT* record, int16_t cleaningTape, DeviceKind kind);
    void DrawGroupFlag(win::DRAWITEMSTRUCT* record, int16_t groupNumber, DeviceKind kind);
    void DrawGroupName(win::DRAWITEMSTRUCT* record, const std::string& groupName, bool placeholder,
                       DeviceKind kind);
    void DrawSlotRange(win::DRAWITEMSTRUCT* record, int16_t beginSlot, int16_t endSlot,
                       DeviceKind kind);
    void DrawSelectionFrame(win::DRAWITEMSTRUCT* record);
    void DrawFocus(win::DRAWITEMSTRUCT* record);
    void Draw3dFrame(win::HDC dc, const win::RECT& rect, FrameScheme scheme);
    void BlitBitmap(win::HDC dc, const win::Bitmap& bitmap, int x, int y);
};
