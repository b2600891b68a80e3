// Dialog templates 1001, 2001 and 3001 as tabled, as values: the window tests build dialogs
// from these without the library, and the library's own test compares what it holds with them.
#pragma once

#include "platform/win/kernel/resource_types.h"

#include <initializer_list>

namespace win::testing {

// Turns compact rows of literals into DialogTemplate values that a test can build a dialog from or
// compare field by field. Each dialog function hands its frame, caption, rows and, where it has
// one, a font to MakeTemplate, which copies the rows in order into the item list. No state is
// shared: each call returns a fresh value, so a caller may alter its own copy. Rows hold plain
// ints so that the tables need no casts, and the narrowing to 16 bits happens in MakeTemplate
// alone.
struct ItemRow {
    const char* className;
    int id;
    const char* text;
    int x, y, cx, cy;
    uint32_t style;
};

// The parameters from style to caption describe the dialog itself, and the rows describe its
// controls. Face and points belong together: the callers here give both or neither.
inline DialogTemplate MakeTemplate(uint32_t style, int x, int y, int cx, int cy,
                                   const char* caption, std::initializer_list<ItemRow> rows,
                                   const char* face = "", uint16_t points = 0) {
    DialogTemplate t;
    t.style = style;
    // The 16-bit casts wrap without a warning: an x of 40000 would become -25536. Coordinates in
    // the tables must therefore stay within -32768 to 32767.
    t.x = int16_t(x);
    t.y = int16_t(y);
    t.cx = int16_t(cx);
    t.cy = int16_t(cy);
    t.caption = caption;
    t.faceName = face;
    t.pointSize = points;
    for (const ItemRow& r : rows) {
        DialogItemTemplate item;
        item.className = r.className;
        // The cast turns the tables' -1 into 65535. Several items of one dialog can share that
        // value, so they cannot be told apart by id, and comparing the stored id with -1 does not
        // match.
        item.id = uint16_t(r.id);
        item.text = r.text;
        item.x = int16_t(r.x);
        item.y = int16_t(r.y);
        item.cx = int16_t(r.cx);
        item.cy = int16_t(r.cy);
        item.style = r.style;
        // Items keep the order of the rows. That order carries meaning in a Windows dialog: it
        // sets the tab order, and the mnemonic of a label such as &Servers leads to the control
        // after it, so rows should not be sorted or regrouped.
        t.items.push_back(item);
    }
    return t;
}

// The four drive lines follow a pattern. Line n, counted from 0, has its controls at y = 121 +
// 13n, with ids 1014 + n for the SCSI ID, 1018 + n for the group name, 1006 + n for the begin
// slot, 1010 + n for the end slot and 1028 + n for the line number. The third line (n = 2) is thus
// 1016, 1020, 1008, 1012 and 1030 at y 147.
inline DialogTemplate ChangerSetupTemplate() {
    // The first and fifth tbImprint rows are as wide as the dialog, 312, so a change of the
    // dialog's width has to be repeated there.
    return MakeTemplate(
        0x80C800C0, 15, 34, 312, 220, "Changer Setup",
        {
            {"STATIC", -1, "&Servers", 27, 6, 30, 8, 0x50020000},
            {"COMBOBOX", 1001, "SERVERLIST", 63, 4, 186, 36, 0x50210103},
            {"STATIC", -1, "Changer Type", 4, 27, 48, 8, 0x50020000},
            {"COMBOBOX", 1002, "SUPPORTEDCHANGERLIST", 53, 25, 120, 165, 0x50210003},
            {"tbCheckBox", 1003, "Tape Cleaning Cartridge Installed", 17, 40, 120, 8, 0x50010003},
            {"STATIC", -1, "Changer SCSI ID", 17, 51, 88, 8, 0x50020000},
            {"COMBOBOX", 1004, "", 112, 49, 26, 58, 0x50210003},
            {"STATIC", -1, "# Tape Drives in Changer", 17, 64, 88, 8, 0x50020000},
            {"tbInteger", 1005, "", 112, 62, 26, 12, 0x50813000},
            {"STATIC", -1, "Tape Drives in Changer", 14, 94, 81, 8, 0x50000000},
            {"STATIC", -1, "SCSI ID", 14, 112, 30, 8, 0x50000000},
            {"STATIC", -1, "Group Name", 48, 112, 65, 8, 0x50000000},
            {"STATIC", -1, "Begin", 116, 104, 23, 8, 0x50000000},
            {"STATIC", -1, "Slot", 116, 112, 23, 8, 0x50000000},
            {"STATIC", -1, "End", 143, 104, 23, 8, 0x50000000},
            {"STATIC", -1, "Slot", 143, 112, 23, 8, 0x50000000},
            {"COMBOBOX", 1014, "", 18, 121, 26, 58, 0x50230003},
            {"tbEdit", 1018, "", 45, 121, 69, 12, 0x50810008},
            {"tbInteger", 1006, "", 115, 121, 26, 12, 0x50813000},
            {"tbInteger", 1010, "", 142, 121, 26, 12, 0x50813000},
            {"COMBOBOX", 1015, "", 18, 134, 26, 58, 0x50210003},
            {"tbEdit", 1019, "", 45, 134, 69, 12, 0x50810008},
            {"tbInteger", 1007, "", 115, 134, 26, 12, 0x50813000},
            {"tbInteger", 1011, "", 142, 134, 26, 12, 0x50813000},
            {"COMBOBOX", 1016, "", 18, 147, 26, 58, 0x50210003},
            {"tbEdit", 1020, "", 45, 147, 69, 12, 0x50810008},
            {"tbInteger", 1008, "", 115, 147, 26, 12, 0x50813000},
            {"tbInteger", 1012, "", 142, 147, 26, 12, 0x50813000},
            {"COMBOBOX", 1017, "", 18, 160, 26, 58, 0x50210003},
            {"tbEdit", 1021, "", 45, 160, 69, 12, 0x50810008},
            {"tbInteger", 1009, "", 115, 160, 26, 12, 0x50813000},
            {"tbInteger", 1013, "", 142, 160, 26, 12, 0x50813000},
            {"tbSuperBtn", 1022, "&Add", 72, 186, 42, 14, 0x50030002},
            {"tbSuperBtn", 1023, "C&lear", 225, 186, 42, 14, 0x50010002},
            {"BUTTON", 1025, "&Config", 81, 203, 42, 14, 0x50030000},
            {"BUTTON", 1026, "Cl&ose", 135, 203, 42, 14, 0x50010000},
            {"BUTTON", 1027, "&Help", 189, 203, 42, 14, 0x50010000},
            {"STATIC", -1, "SCSI Assignments", 179, 27, 64, 8, 0x50020000},
            {"LISTBOX", 1024, "SCSILIST", 180, 38, 124, 144, 0x58220161},
            {"STATIC", 1028, "1", 11, 123, 6, 8, 0x50000000},
            {"STATIC", 1029, "2", 11, 136, 6, 8, 0x50000000},
            {"STATIC", 1030, "3", 11, 149, 6, 8, 0x50000000},
            {"STATIC", 1031, "4", 11, 162, 6, 8, 0x50000000},
            {"tbImprint", -1, "", 0, 0, 312, 220, 0x50001481},
            {"tbImprint", -1, "", 178, 36, 128, 148, 0x50001482},
            {"tbImprint", -1, "", 8, 89, 163, 94, 0x50001482},
            {"tbImprint", -1, "", 2, 23, 173, 179, 0x50001482},
            {"tbImprint", -1, "", 0, 0, 312, 21, 0x50001481},
            {"tbImprint", -1, "", 176, 23, 132, 179, 0x50001482},
        },
        "System", 10);
}

// The check box for SCSI id n has control id 2003 + n and x = 16 + 22n, so id 5 is control 2008 at
// x 126. Code can get from one number to the other by adding or subtracting 2003. Static 2001 has
// an id of its own, unlike the other labels, so its text can be set by id.
inline DialogTemplate DriveGroupTemplate() {
    return MakeTemplate(
        0x80C80080, 18, 24, 194, 79, "Tape Drive Configuration",
        {
            {"STATIC", -1, "One or more tape drive is in group", 12, 5, 111, 8, 0x50020000},
            {"STATIC", 2001, "", 125, 5, 65, 8, 0x50000000},
            {"STATIC", -1, "Check the scsi id of the drives:", 13, 25, 104, 8, 0x50020000},
            {"tbCheckBox", 2003, "0", 16, 34, 16, 12, 0x50010003},
            {"tbCheckBox", 2004, "1", 38, 34, 16, 12, 0x50010003},
            {"tbCheckBox", 2005, "2", 60, 34, 16, 12, 0x50010003},
            {"tbCheckBox", 2006, "3", 82, 34, 16, 12, 0x50010003},
            {"tbCheckBox", 2007, "4", 104, 34, 16, 12, 0x50010003},
            {"tbCheckBox", 2008, "5", 126, 34, 16, 12, 0x50010003},
            {"tbCheckBox", 2009, "6", 148, 34, 16, 12, 0x50010003},
            {"tbCheckBox", 2010, "7", 170, 34, 16, 12, 0x50010003},
            {"tbSuperBtn", 1, "OK", 64, 59, 30, 14, 0x50030002},
            {"tbSuperBtn", 2011, "&Help", 100, 59, 30, 14, 0x50014002},
            {"STATIC", -1, "", 11, 14, 180, 1, 0x50000007},
            {"tbImprint", -1, "", 0, 0, 194, 79, 0x50001482},
        });
}

// There is no button here, so the code that shows this box also has to take it down. The imprint
// spans the full 188 by 49 and, unlike those of the other templates, has an id of its own.
inline DialogTemplate WaitBoxTemplate() {
    return MakeTemplate(0x90400000, 18, 18, 188, 49, "",
                        {
                            {"STATIC", -1, "Please wait while copying files to server...", 23, 19,
                             139, 8, 0x50020000},
                            {"tbImprint", 101, "", 0, 0, 188, 49, 0x50001482},
                        });
}

// Config Preview: the heading, the list of the preview's lines, Continue and Cancel.
inline DialogTemplate PreviewTemplate() {
    // Ids 1 and 2 are IDOK and IDCANCEL, so Continue and Cancel act as the dialog's standard
    // answers. The two buttons are centred: 92 units are free to the left of the first, and 300 -
    // (158 + 50) = 92 to the right of the second.
    return MakeTemplate(
        0x80C80080, 10, 12, 300, 196, "Config Preview",
        {
            {"STATIC", 4002, "These are the changes Config will make on the server:", 8, 6, 284, 8,
             0x50020000},
            {"LISTBOX", 4001, "", 8, 17, 284, 152, 0x50A10050},
            {"BUTTON", 1, "&Continue", 92, 176, 50, 14, 0x50030001},
            {"BUTTON", 2, "Cancel", 158, 176, 50, 14, 0x50010000},
            {"tbImprint", -1, "", 0, 0, 300, 196, 0x50001482},
        });
}

} // namespace win::testing
