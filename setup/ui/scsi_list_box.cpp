// The SCSI Assignments list: its pictures, its row height and the drawing of a row.
//
// A row shows a picture only when it was loaded: a picture missing from the resource library
// leaves its place in the row's grey, and the rest of the row is drawn as usual.
#include "setup/ui/scsi_list_box.h"

#include "setup/model/string_ids.h"

#include "platform/win/kernel/module.h"

#include <cstdio>

namespace {

// Paints a list in which the row number is the SCSI id, taking each row's content from the table
// entry at that index. The constructor loads the pictures that the drawing methods then share.
// DrawItem paints a full row from the back forward: grey ground, id tile, the texts that suit the
// device's kind, the icons and last the selection frame; a mere change of selection repaints the
// frame alone. Texts go through DrawRowText and bitmaps through BlitBitmap, which do nothing for
// an empty text or a bitmap without a handle. Positions are offsets from the row's rectangle, with
// a second layout for ChangerAndDrive, whose two icons push the text to the right.
constexpr win::COLORREF rowColour = win::RGB(192, 192, 192);
constexpr win::COLORREF shadowColour = win::RGB(128, 128, 128);
constexpr win::COLORREF lightColour = win::RGB(255, 255, 255);
// The two heights serve to centre pictures in a row: at the starting height of 36, a tile begins
// (36 - 22) / 2 = 7 pixels down and an icon 2 pixels down.
constexpr int tileHeight = 22;
constexpr int iconHeight = 32;
// A ChangerAndDrive row has the model name, the cleaning state and the second icon on one line.
constexpr size_t sharedRowNameLength = 16;

enum class TextFont { Control, AnsiVariable };

// One text of a row: on the row's grey, in the DC's background mode and text colour. The ANSI
// variable-pitch font is selected for this text only; the control's font is the DC's own.
void DrawRowText(win::HDC dc, const std::string& text, win::RECT rect, win::UINT format,
                 TextFont font) {
    if (text.empty())
        return;
    win::SetBkColor(dc, rowColour);
    // Stays null for the control's font, so the restore below runs only after a font was really
    // exchanged.
    win::HGDIOBJ previousFont = nullptr;
    if (font == TextFont::AnsiVariable)
        previousFont = win::SelectObject(dc, win::GetStockObject(win::ANSI_VAR_FONT));
    win::DrawText(dc, text, &rect, format);
    if (previousFont)
        win::SelectObject(dc, previousFont);
}

bool InChanger(const ScsiDevice& device) {
    return device.changerScsiId != noScsiId;
}

// Group number 0 alone does not tell whether a device has a group, so it counts only for a device
// in a changer. A drive with group 0 and changerScsiId equal to noScsiId gets no flag; the same
// drive in a changer gets flag 0.
bool HasGroupFlag(const ScsiDevice& device) {
    return device.groupNumber != 0 || InChanger(device);
}

} // namespace

ScsiListBox::ScsiListBox() : rowHeight(36) {
    const win::HINSTANCE resources = win::GetResourceHandle();
    noDeviceIcon = win::LoadIcon(resources, 1001);
    standardDriveIcon = win::LoadIcon(resources, 1002);
    stackerDriveIcon = win::LoadIcon(resources, 1003);
    // Changer icons have the ids 1004 to 1012 and changer drive icons 1013 to 1021, so index 3
    // loads 1006 and 1015.
    for (int index = 1; index <= 9; ++index) {
        changerIcons[index] = win::LoadIcon(resources, static_cast<uint16_t>(1003 + index));
        changerDriveIcons[index] = win::LoadIcon(resources, static_cast<uint16_t>(1012 + index));
    }
    // Index 0 is the picture DrawDeviceIcons falls back to for an index outside 0 to 9. It copies
    // the handle, so this must come after the loop that loads index 3.
    changerIcons[0] = changerIcons[3];
    changerDriveIcons[0] = changerDriveIcons[3];
    for (int changer = 0; changer < 8; ++changer) {
        // Bitmap ids run through the eight SCSI ids of one changer number before the next: changer
        // 2 with id 5 is 1001 + 16 + 5 = 1022. They may equal icon ids, because Windows numbers
        // each resource type separately.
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

void ScsiListBox::DrawItem(win::DRAWITEMSTRUCT* record) {
    // The comparison is unsigned, so an itemID of -1, which Windows uses for an empty list, is a
    // huge number here and is turned away before it can index the table.
    if (!table || record->itemID >= static_cast<win::UINT>(scsiIdCount))
        return;
    const int scsiId = static_cast<int>(record->itemID);
    const ScsiDevice& device = (*table)[scsiId];

    // A full repaint is tested first because it also draws the frame; the other actions assume
    // that the row's content is already on the screen.
    if (record->itemAction & win::ODA_DRAWENTIRE) {
        win::HBRUSH background = win::CreateSolidBrush(rowColour);
        win::FillRect(record->hDC, &record->rcItem, background);
        win::DeleteObject(background);

        // The tile is drawn before the kind is looked at, so an id with no device still shows its
        // number's tile.
        DrawIdTile(record, device.changerNumber, scsiId);
        switch (device.kind) {
        case DeviceKind::None:
            break;
        case DeviceKind::Changer:
            DrawModelName(record, device.typeName, device.kind);
            DrawCleaningState(record, device.cleaningTape, device.kind);
            break;
        case DeviceKind::ChangerAndDrive:
            DrawModelName(record, device.typeName, device.kind);
            DrawCleaningState(record, device.cleaningTape, device.kind);
            if (HasGroupFlag(device))
                DrawGroupFlag(record, device.groupNumber, device.kind);
            DrawGroupName(record, device.groupName, false, device.kind);
            if (InChanger(device))
                DrawSlotRange(record, device.beginSlot, device.endSlot, device.kind);
            break;
        case DeviceKind::StandardDrive:
        case DeviceKind::StackerDrive:
        case DeviceKind::ChangerDrive: {
            // The placeholder for a missing group name and the slot range belong to a ChangerDrive
            // that is in a changer. The other two kinds here show neither, even if their
            // changerScsiId is set.
            const bool driveInChanger =
                device.kind == DeviceKind::ChangerDrive && InChanger(device);
            if (HasGroupFlag(device))
                DrawGroupFlag(record, device.groupNumber, device.kind);
            DrawGroupName(record, device.groupName, driveInChanger, device.kind);
            if (driveInChanger)
                DrawSlotRange(record, device.beginSlot, device.endSlot, device.kind);
            break;
        }
        }
        DrawDeviceIcons(record, device.kind, device.pictureIndex);

        // The frame comes last so that nothing covers it. An unselected row needs none, as the
        // fill above has already wiped any old one.
        if (record->itemState & win::ODS_SELECTED)
            DrawSelectionFrame(record);
        if (record->itemState & win::ODS_FOCUS)
            DrawFocus(record);
    } else if (record->itemAction & win::ODA_SELECT) {
        // Runs for selecting and deselecting alike: DrawSelectionFrame reads the new state and,
        // for a deselected row, paints the old frame over in the row's colour.
        DrawSelectionFrame(record);
    } else if (record->itemAction & win::ODA_FOCUS) {
        DrawFocus(record);
    }
}

void ScsiListBox::DrawIdTile(win::DRAWITEMSTRUCT* record, int16_t changerNumber, int scsiId) {
    // Changer numbers above 7 come only from a file with a changer at every id: such a changer
    // gets the grey tile of row 0, which belongs to no changer, rather than another's colour.
    const int row = changerNumber >= 0 && changerNumber < 8 ? changerNumber : 0;
    BlitBitmap(record->hDC, idTiles[row][scsiId], record->rcItem.left + 5,
               record->rcItem.top + (rowHeight - tileHeight) / 2);
}

void ScsiListBox::DrawDeviceIcons(win::DRAWITEMSTRUCT* record, DeviceKind kind,
                                  int16_t pictureIndex) {
    // An index outside 0 to 9 becomes 0 rather than reading past the arrays: a pictureIndex of 12
    // shows the icon that index 3 has.
    const int picture = pictureIndex >= 0 && pictureIndex <= 9 ? pictureIndex : 0;
    // DeviceKind::None keeps this icon, since the switch has no case of its own for it.
    win::HICON first = noDeviceIcon;
    win::HICON second = nullptr;
    switch (kind) {
    case DeviceKind::StandardDrive:
        first = standardDriveIcon;
        break;
    case DeviceKind::StackerDrive:
        first = stackerDriveIcon;
        break;
    case DeviceKind::Changer:
        first = changerIcons[picture];
        break;
    case DeviceKind::ChangerDrive:
        first = changerDriveIcons[picture];
        break;
    case DeviceKind::ChangerAndDrive:
        first = changerIcons[picture];
        second = changerDriveIcons[picture];
        break;
    default:
        break;
    }
    // Icons start at 24 and 56 and are 32 wide, so one icon ends at 56 and two end at 88. The
    // texts therefore start at 59, or at 91 beside two icons.
    const int y = record->rcItem.top + (rowHeight - iconHeight) / 2;
    if (first)
        win::DrawIcon(record->hDC, record->rcItem.left + 24, y, first);
    if (second)
        win::DrawIcon(record->hDC, record->rcItem.left + 56, y, second);
}

void ScsiListBox::DrawModelName(win::DRAWITEMSTRUCT* record, const std::string& modelName,
                                DeviceKind kind) {
    std::string text = modelName.empty() ? win::LoadString(string_id::unknown) : modelName;
    const win::RECT& item = record->rcItem;
    win::RECT rect{item.left + 59, item.top + 2, item.right, item.bottom};
    if (kind == DeviceKind::ChangerAndDrive) {
        // The name is cut because the cleaning state is drawn right-aligned on the same line;
        // substr leaves a shorter name as it is.
        text = text.substr(0, sharedRowNameLength);
        rect = {item.left + 91, item.top + 2, item.right - 25, item.bottom};
    }
    DrawRowText(record->hDC, text, rect, win::DT_SINGLELINE, TextFont::Control);
}

// Any cleaningTape other than 0 reads as yes. A Changer has this text on the bottom line under its
// name; a ChangerAndDrive has it at the right of the top line, because its bottom line holds the
// group and the slots.
void ScsiListBox::DrawCleaningState(win::DRAWITEMSTRUCT* record, int16_t cleaningTape,
                                    DeviceKind kind) {
    const std::string text = win::LoadString(string_id::clean) + ": " +
                             win::LoadString(cleaningTape ? string_id::yes : string_id::no);
    const win::RECT& item = record->rcItem;
    if (kind == DeviceKind::ChangerAndDrive)
        DrawRowText(record->hDC, text,
                    {item.left + 174, item.top + 2, item.right - 2, item.bottom - 2},
                    win::DT_SINGLELINE | win::DT_RIGHT, TextFont::AnsiVariable);
    else
        DrawRowText(record->hDC, text,
                    {item.left + 59, item.top + 2, item.right - 2, item.bottom - 2},
                    win::DT_SINGLELINE | win::DT_BOTTOM, TextFont::AnsiVariable);
}

void ScsiListBox::DrawGroupFlag(win::DRAWITEMSTRUCT* record, int16_t groupNumber, DeviceKind kind) {
    // The group numbering hands out 0-7 only; any other number has no flag to show.
    if (groupNumber < 0 || groupNumber > 7)
        return;
    const win::RECT& item = record->rcItem;
    if (kind == DeviceKind::ChangerAndDrive)
        BlitBitmap(record->hDC, groupFlags[groupNumber], item.left + 91, item.bottom - 12);
    else
        BlitBitmap(record->hDC, groupFlags[groupNumber], item.left + 59, item.top + 2);
}

// Without a group name the text stays empty unless placeholder is set, and DrawRowText then draws
// nothing. The left edge, 82 or 114, is 23 pixels beyond that of the group flag, so the name
// stands beside it.
void ScsiListBox::DrawGroupName(win::DRAWITEMSTRUCT* record, const std::string& groupName,
                                bool placeholder, DeviceKind kind) {
    std::string text = groupName;
    if (text.empty() && placeholder)
        text = win::LoadString(string_id::noGroupDefined);
    const win::RECT& item = record->rcItem;
    if (kind == DeviceKind::ChangerAndDrive)
        DrawRowText(record->hDC, text,
                    {item.left + 114, item.top + 2, item.right - 4, item.bottom - 2},
                    win::DT_SINGLELINE | win::DT_BOTTOM, TextFont::Control);
    else
        DrawRowText(record->hDC, text,
                    {item.left + 82, item.top + 2, item.right - 4, item.bottom - 2},
                    win::DT_SINGLELINE, TextFont::Control);
}

void ScsiListBox::DrawSlotRange(win::DRAWITEMSTRUCT* record, int16_t beginSlot, int16_t endSlot,
                                DeviceKind kind) {
    std::string text;
    // An endSlot of -1 stands for all slots, and beginSlot is then ignored.
    if (endSlot == -1) {
        text = win::LoadString(string_id::allSlots);
    } else {
        char range[80];
        // The longest text two int16_t values can give, "-32768 - -32768", is 15 characters, well
        // within the buffer.
        std::snprintf(range, sizeof range, "%d - %d", beginSlot, endSlot);
        text = win::LoadString(string_id::slots) + " " + range;
    }
    const win::RECT& item = record->rcItem;
    // In a ChangerAndDrive row the range may take the bottom line from where the group name
    // begins: drawn after the name and right-aligned, it covers a long name's end rather than
    // lose its own start ("slots -32768 - -32768" needs 101 pixels of the ANSI font).
    if (kind == DeviceKind::ChangerAndDrive)
        DrawRowText(record->hDC, text, {item.left + 114, item.top, item.right - 2, item.bottom - 2},
                    win::DT_SINGLELINE | win::DT_BOTTOM | win::DT_RIGHT, TextFont::AnsiVariable);
    else
        DrawRowText(record->hDC, text, {item.left + 59, item.top, item.right - 2, item.bottom - 2},
                    win::DT_SINGLELINE | win::DT_BOTTOM, TextFont::AnsiVariable);
}

// The flat scheme draws the same two-pixel frame in the row's own colour, which is how a
// deselected row loses its raised edge without a full repaint.
void ScsiListBox::DrawSelectionFrame(win::DRAWITEMSTRUCT* record) {
    Draw3dFrame(record->hDC, record->rcItem,
                (record->itemState & win::ODS_SELECTED) ? FrameScheme::Raised : FrameScheme::Flat);
}

// The list never shows a focus rectangle.
void ScsiListBox::DrawFocus(win::DRAWITEMSTRUCT*) {}

// Draws a ring two pixels wide, then goes over its top and left sides with the light pen. What is
// left of the ring at the bottom and right is the shadow that makes the row look raised.
void ScsiListBox::Draw3dFrame(win::HDC dc, const win::RECT& rect, FrameScheme scheme) {
    const bool raised = scheme == FrameScheme::Raised;
    win::HBRUSH ring = win::CreateSolidBrush(raised ? shadowColour : rowColour);
    const win::RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    win::FrameRect(dc, &inner, ring);
    win::FrameRect(dc, &rect, ring);

    win::HPEN light = win::CreatePen(win::PS_SOLID, 1, raised ? lightColour : rowColour);
    win::HGDIOBJ previousPen = win::SelectObject(dc, light);
    // Each line leaves out its end point.
    win::MoveTo(dc, rect.left, rect.bottom - 1);
    win::LineTo(dc, rect.left, rect.top);
    win::LineTo(dc, rect.right, rect.top);
    win::MoveTo(dc, rect.left + 1, rect.bottom - 2);
    win::LineTo(dc, rect.left + 1, rect.top + 1);
    win::LineTo(dc, rect.right - 1, rect.top + 1);
    // The pen must be out of the DC before it is deleted, because GDI does not free an object
    // properly while it is selected.
    win::SelectObject(dc, previousPen);
    win::DeleteObject(light);
    win::DeleteObject(ring);
}

void ScsiListBox::BlitBitmap(win::HDC dc, const win::Bitmap& bitmap, int x, int y) {
    if (!bitmap.Handle())
        return;
    win::HDC memory = win::CreateCompatibleDC(dc);
    win::HGDIOBJ previous = win::SelectObject(memory, bitmap.Handle());
    // The memory DC takes the target's mapping mode so that the one logical size passed to BitBlt
    // means the same area in both.
    win::SetMapMode(memory, win::GetMapMode(dc));
    win::BITMAP info;
    bitmap.GetObject(sizeof info, &info);
    win::SIZE size{info.bmWidth, info.bmHeight};
    // GetObject gives the bitmap's size in pixels, while BitBlt expects logical units of the
    // target DC.
    win::DPtoLP(dc, &size);
    win::BitBlt(dc, x, y, size.cx, size.cy, memory, 0, 0, win::SRCCOPY);
    // The bitmap belongs to its win::Bitmap and is used for later rows, so it is taken out of the
    // memory DC before that DC goes.
    win::SelectObject(memory, previous);
    win::DeleteDC(memory);
}
